#include "Graphics/Models/AssimpLoader.h"

#include "Graphics/Models/AnimationBaker.h"
#include "Graphics/Textures/Manager.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <epoxy/gl.h>

namespace Graphics::Models {

namespace {

// Assimp lists vertices per bone, and this turns the list round to bones per vertex, with `used`
// counting the filled slots. A vertex weighted 0.7 by bone 0 and 0.3 by bone 2 ends with weights
// (0.7, 0.3, 0, 0) and indices (0, 2, 0, 0).
void copyBoneWeights(const aiMesh& mesh, ModelData& model) {
    std::vector<uint32_t> used(mesh.mNumVertices, 0);
    model.boneWeights.assign(mesh.mNumVertices, glm::vec4(0.0f));
    model.boneIndices.assign(mesh.mNumVertices, glm::vec4(0.0f));
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            // Written as a negation so that a NaN weight is dropped too; a test for <= 0 would let
            // it through. Zero weights go here as well, before they can use up a slot.
            if (!(weight.mWeight > 0.0f) || weight.mVertexId >= mesh.mNumVertices)
                continue;
            uint32_t& k = used[weight.mVertexId];
            if (k >= 4) {
                DH_ASSERT(false, "Can't have more than 4 bones per vertex");
                continue;
            }
            model.boneWeights[weight.mVertexId][int(k)] = weight.mWeight;
            // The number stored is the bone's position in this mesh's own list, as a float because
            // it shares the vec4 layout of the weights.
            model.boneIndices[weight.mVertexId][int(k)] = float(b);
            ++k;
        }
    }
}

std::optional<std::string> firstTexture(const aiMaterial& material, int type) {
    if (aiGetMaterialTextureCount(&material, aiTextureType(type)) == 0)
        return std::nullopt;
    aiString path;
    if (aiGetMaterialTexture(&material, aiTextureType(type), 0, &path) != aiReturn_SUCCESS)
        return std::nullopt;
    return std::string(path.C_Str());
}

Kit::gl::Texture2dRef loadImage(const std::string& name) {
    return Textures::Manager::instance().loadTexture(
        name, Kit::gl::TextureFormat().minFilter(GL_LINEAR).magFilter(GL_LINEAR), true);
}

void takeTextures(const aiMaterial& material, ModelData& model) {
    if (auto diffuse = firstTexture(material, aiTextureType_DIFFUSE))
        model.textureName = *diffuse;
    // The handle stays null until the end of the function, where the image is loaded by this name.
    if (auto emissive = firstTexture(material, aiTextureType_EMISSIVE))
        model.emissive = EmissiveTexture{*emissive, nullptr};
    if (model.hasAmbientOcclusion) {
        if (auto occlusion = firstTexture(material, AssimpLoader::ambientOcclusionTextureType)) {
            model.ambientOcclusion = Textures::Manager::instance().addArrayLayer("ambient_occlusion", *occlusion);
        } else {
            DH_ASSERT(false, "multiple UV maps, but no ambient occlusion texture");
            // Clearing the flag also keeps copyVertices from storing coordinates for a map that
            // does not exist.
            model.hasAmbientOcclusion = false;
        }
    }
    if (model.textureName.empty())
        model.textureName = "default.png";
    model.texture = loadImage(model.textureName);
    if (model.emissive)
        model.emissive->texture = loadImage(model.emissive->name);
}

// Missing normals or texture coordinates are zeros rather than a refusal:
// public skinned samples come without them.
void copyVertices(const aiMesh& mesh, ModelData& model) {
    const aiVector3D* uv = mesh.mTextureCoords[0];
    const aiVector3D* ao = model.hasAmbientOcclusion ? mesh.mTextureCoords[1] : nullptr;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        model.positions.emplace_back(p.x, p.y, p.z);
        model.normals.push_back(mesh.mNormals ? glm::vec3(mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z)
                                              : glm::vec3(0.0f));
        // v is mirrored, so 0.25 is stored as 0.75.
        model.texCoords.push_back(uv ? glm::vec2(uv[v].x, float(1.0 - double(uv[v].y))) : glm::vec2(0.0f));
        if (ao)
            model.aoTexCoords.emplace_back(ao[v].x, ao[v].y);
    }
}

void copyFaces(const aiMesh& mesh, ModelData& model, const std::filesystem::path& path) {
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Points and lines survive triangulation; the instanced draws only take triangles.
        if (face.mNumIndices != 3)
            throw FileNotLoadable(path, "Face is not a triangle");
        for (unsigned i = 0; i < 3; ++i) {
            // With 24 vertices the last valid index is 23; 24 is already refused.
            if (face.mIndices[i] >= mesh.mNumVertices)
                throw FileNotLoadable(path, "Vertex index out of range");
            model.indices.push_back(face.mIndices[i]);
        }
    }
}

// The 0.01 scale brings 180 units down to 1.8. Only the baker receives this matrix; copyVertices
// stores positions as the importer gave them.
glm::mat4 rootTransform(const std::filesystem::path& path) {
    if (path.extension().string().find("fbx") != std::string::npos)
        return glm::mat4(glm::vec4(0.01f, 0, 0, 0), glm::vec4(0, 0.01f, 0, 0), glm::vec4(0, 0, 0.01f, 0),
                         glm::vec4(0, 0, 0, 1));
    return glm::mat4(1.0f);
}

} // namespace

ModelData AssimpLoader::load(const std::filesystem::path& path, uint32_t meshIndex) {
    // The importer owns the scene and frees it on return, so whatever the model keeps has to be
    // copied out, and the baker, which holds a reference to the scene, must not outlive it.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), importFlags);
    if (!scene)
        throw FileNotLoadable(path, std::string("Could not be loaded by assimp importer ") + importer.GetErrorString());
    if (meshIndex >= scene->mNumMeshes || !scene->mRootNode)
        throw FileNotLoadable(path, "Mesh out of index");
    const aiMesh& mesh = *scene->mMeshes[meshIndex];

    ModelData model;
    model.meshCount = int32_t(scene->mNumMeshes);
    copyBoneWeights(mesh, model);
    model.indices.reserve(size_t(mesh.mNumFaces) * 3);
    model.positions.reserve(mesh.mNumVertices);
    model.normals.reserve(mesh.mNumVertices);
    model.texCoords.reserve(mesh.mNumVertices);
    // A second coordinate set counts only when it has two components per vertex.
    model.hasAmbientOcclusion = mesh.mTextureCoords[1] && mesh.mNumUVComponents[1] == 2;
    if (mesh.mMaterialIndex >= scene->mNumMaterials)
        throw FileNotLoadable(path, "Material out of index");
    takeTextures(*scene->mMaterials[mesh.mMaterialIndex], model);
    copyVertices(mesh, model);
    copyFaces(mesh, model, path);

    AnimationBaker baker(*scene, path);
    model.animations = baker.bake(rootTransform(path), meshIndex);
    model.loaded = true;
    model.reservedValue = importedReservedValue;
    return model;
}

} // namespace Graphics::Models

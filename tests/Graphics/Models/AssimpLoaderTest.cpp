/*
 * Loads sample models through AssimpLoader and checks the vertex streams, texture names, baked
 * bone matrices and error texts that come out. The skinning tests read the baked animation texture
 * back from GL, open the same file again with a second Assimp importer and the loader's own import
 * flags, and compare the texels with matrices worked out from that scene. Two tests write a small
 * skinned glTF of their own, because they need a bone count and a duration made to order.
 */
#include "Graphics/Models/AnimationBaker.h"
#include "Graphics/Models/AssimpLoader.h"
#include "Graphics/Textures/Manager.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/Assets.h"
#include "Util/Exception.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Graphics::Models;
namespace fs = std::filesystem;

// Debian's assimp-testmodels package.
const fs::path samples = "/usr/share/assimp/models/glTF2";

class AssimpLoaderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Graphics::Textures::Manager::instance().add("ambient_occlusion", Kit::gl::TextureFormat());
        // The samples name their images without a folder; they are looked up under "images".
        fs::copy_file(samples / "BoxTextured-glTF" / "CesiumLogoFlat.png",
                      assets.folder / "images" / "CesiumLogoFlat.png");
        // The image helper puts its prefix in front of the name, but the sample asks for plain
        // texture.png, so the file is renamed after it is written.
        assets.image("texture_source", 4, 4, true, 1, 2, 3);
        fs::rename(assets.folder / "images" / (assets.prefix + "texture_source.png"),
                   assets.folder / "images" / "texture.png");
    }

    TextureAssets assets;
    AssimpLoader loader;
};

// A box has 6 faces with 4 corners each, and corners are not shared between faces because their
// normals differ: 24 vertices. Two triangles a face give 6 · 2 · 3 = 36 indices. Without a skin
// the animation set stays empty.
TEST_F(AssimpLoaderTest, ATexturedBoxKeepsItsStreamsAndTexture) {
    const auto model = loader.load(samples / "BoxTextured-glTF" / "BoxTextured.gltf", 0);
    EXPECT_EQ(model.positions.size(), 24u);
    EXPECT_EQ(model.normals.size(), 24u);
    EXPECT_EQ(model.texCoords.size(), 24u);
    EXPECT_EQ(model.indices.size(), 36u);
    EXPECT_EQ(model.textureName, "CesiumLogoFlat.png");
    EXPECT_TRUE(model.texture);
    EXPECT_FALSE(model.animations.animated);
    EXPECT_TRUE(model.animations.entries.empty());
    EXPECT_FALSE(model.animations.texture);
    EXPECT_EQ(model.animations.boneCount, 0);
    EXPECT_FALSE(model.hasAmbientOcclusion);
    EXPECT_TRUE(model.loaded);
    EXPECT_EQ(model.reservedValue, 1024);
    EXPECT_EQ(model.meshCount, 1);
    for (const auto& weight : model.boneWeights)
        EXPECT_EQ(weight, glm::vec4(0.0f));
}

TEST_F(AssimpLoaderTest, ASecondUvSetWithAnOcclusionMapTurnsOcclusionOn) {
    const auto model = loader.load(samples / "BoxTexcoords-glTF" / "boxTexcoords.gltf", 0);
    EXPECT_TRUE(model.hasAmbientOcclusion);
    EXPECT_EQ(model.aoTexCoords.size(), 24u);
    ASSERT_TRUE(model.ambientOcclusion);
    EXPECT_EQ(model.ambientOcclusion->arrayName, "ambient_occlusion");
    EXPECT_EQ(model.ambientOcclusion->fileName, "texture.png");
    EXPECT_EQ(model.textureName, "texture.png");
}

// Dropping a triangle must remove all three of its indices, so the count stays a multiple of 3,
// and what is left must be below the vertex count, or drawing would read past the vertex buffers.
// The model gets default.png as its texture name.
TEST_F(AssimpLoaderTest, ADroppedTriangleLeavesEveryIndexInsideTheVertices) {
    const auto model = loader.load(samples / "IndexOutOfRange" / "IndexOutOfRange.gltf", 0);
    EXPECT_EQ(model.textureName, "default.png");
    ASSERT_FALSE(model.indices.empty());
    EXPECT_EQ(model.indices.size() % 3, 0u);
    for (uint32_t index : model.indices)
        EXPECT_LT(index, model.positions.size());
}

TEST_F(AssimpLoaderTest, FilesAssimpRefusesNameItsReason) {
    const fs::path refused[] = {
        samples / "MissingBin" / "BoxTextured.gltf",
        samples / "wrongTypes" / "badArray.gltf",
        samples / "wrongTypes" / "badExtension.gltf",
        samples / "wrongTypes" / "badNumber.gltf",
        samples / "wrongTypes" / "badObject.gltf",
        samples / "wrongTypes" / "badString.gltf",
        samples / "wrongTypes" / "badUint.gltf",
        samples / "IndexOutOfRange" / "AllIndicesOutOfRange.gltf",
        samples / "TestNoRootNode" / "NoScene.gltf",
        samples / "nowhere.gltf",
    };
    for (const auto& path : refused) {
        try {
            loader.load(path, 0);
            ADD_FAILURE() << path;
        } catch (const FileNotLoadable& error) {
            const std::string prefix = path.string() + " could not be loaded: Could not be loaded by assimp importer ";
            const std::string text = error.what();
            EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
            EXPECT_GT(text.size(), prefix.size()) << path; // assimp's own reason follows
        }
    }
}

// Assimp accepts a mesh made of points, so the refusal comes from the loader's own look at the
// faces, and the message therefore lacks the importer sentence that the files above get.
TEST_F(AssimpLoaderTest, PointsAreRefused) {
    const auto points = samples / "glTF-Asset-Generator" / "Mesh_PrimitiveMode" / "Mesh_PrimitiveMode_00.gltf";
    try {
        loader.load(points, 0);
        ADD_FAILURE();
    } catch (const FileNotLoadable& error) {
        EXPECT_EQ(std::string(error.what()), points.string() + " could not be loaded: Face is not a triangle");
    }
}

// Assimp stores matrices row by row and glm column by column. make_mat4 reads the 16 floats from
// a1 on as columns, so the transpose is needed to bring the translation, a4, b4 and c4, into the
// last column.
glm::mat4 toGlm(const aiMatrix4x4& m) { return glm::transpose(glm::make_mat4(&m.a1)); }

// Returns the key whose time equals the wanted one exactly, after the key's time is brought to
// float. With no match the first key is returned, which is right for a channel with one constant
// key; a channel with several keys has to have one at this time. count must be at least 1.
template <typename Key>
const Key& keyAt(const Key* keys, unsigned count, float time) {
    for (unsigned k = 0; k < count; ++k)
        if (float(keys[k].mTime) == time)
            return keys[k];
    return keys[0];
}

// The skin at an exact key time: every channel value is a key's own, so no interpolation is needed.
void evaluate(const aiNode& node, const aiAnimation& animation, float time, const glm::mat4& parent,
              const std::map<std::string, glm::mat4>& offsets, const glm::mat4& rootInverse,
              std::map<std::string, glm::mat4>& out) {
    glm::mat4 local = toGlm(node.mTransformation);
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        if (channel.mNodeName != node.mName)
            continue;
        const auto& p = keyAt(channel.mPositionKeys, channel.mNumPositionKeys, time).mValue;
        const auto& r = keyAt(channel.mRotationKeys, channel.mNumRotationKeys, time).mValue;
        const auto& s = keyAt(channel.mScalingKeys, channel.mNumScalingKeys, time).mValue;
        // Scale is applied first, then rotation, then translation. The quaternion is handed over
        // with w first, as glm's constructor takes it, and normalised because mat4_cast expects
        // unit length.
        local = glm::translate(glm::mat4(1.0f), {p.x, p.y, p.z}) *
                glm::mat4_cast(glm::normalize(glm::quat(r.w, r.x, r.y, r.z))) * glm::scale(glm::mat4(1.0f), {s.x, s.y, s.z});
        break;
    }
    const glm::mat4 world = parent * local;
    // Nodes that are no bones have no offset and yield no matrix, but still move their children.
    // For a bone the offset matrix takes a vertex from mesh space to bone space, world takes it to
    // the scene, and rootInverse takes the root's own transformation out again.
    if (auto offset = offsets.find(node.mName.C_Str()); offset != offsets.end())
        out[node.mName.C_Str()] = rootInverse * world * offset->second;
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        evaluate(*node.mChildren[c], animation, time, world, offsets, rootInverse, out);
}

// Reads one matrix back from the baked texture: four texels a matrix, one for each column, bones
// side by side within a frame, frames one after the other, in rows of 512 texels. With 2 bones,
// frame 11 and bone 1 start at texel 4 · (2 · 11 + 1) = 92; texel 560 would be column 48 of row 1.
glm::mat4 bakedMatrix(const Kit::Surface32f& texels, int boneCount, int frame, int bone) {
    glm::mat4 matrix;
    for (int c = 0; c < 4; ++c) {
        const int texel = 4 * (boneCount * frame + bone) + c;
        const float* value = texels.getData(texel % 512, texel / 512);
        matrix[c] = glm::vec4(value[0], value[1], value[2], value[3]);
    }
    return matrix;
}

void expectNear(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << what << " column " << c << " row " << r;
}

TEST_F(AssimpLoaderTest, ASkinBakesOneMatrixPerBoneAtEveryKeyTime) {
    const auto path = samples / "simple_skin" / "simple_skin.gltf";
    const auto model = loader.load(path, 0);
    EXPECT_EQ(model.textureName, "default.png");
    // The normals come back as one zero vector for each position, so the two streams stay equally
    // long.
    EXPECT_EQ(model.normals, std::vector<glm::vec3>(model.positions.size(), glm::vec3(0.0f)));
    ASSERT_TRUE(model.animations.animated);
    ASSERT_EQ(model.animations.boneCount, 2);
    ASSERT_EQ(model.animations.entries.size(), 1u);
    const auto& entry = model.animations.entries[0];
    EXPECT_EQ(entry.frameCount, 12);
    EXPECT_EQ(entry.firstFrame, 0);
    EXPECT_EQ(entry.endFrame, 12);
    const auto texels = model.animations.texture->readSurface32f();

    // The scene belongs to this importer, so the importer must stay alive as long as scene,
    // animation and mesh are used. With the loader's flags the bones come in the same order as in
    // the bake.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), AssimpLoader::importFlags);
    ASSERT_TRUE(scene);
    const aiAnimation& animation = *scene->mAnimations[0];
    const aiMesh& mesh = *scene->mMeshes[0];
    std::map<std::string, glm::mat4> offsets;
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
        offsets[mesh.mBones[b]->mName.C_Str()] = toGlm(mesh.mBones[b]->mOffsetMatrix);
    const glm::mat4 rootInverse = glm::inverse(toGlm(scene->mRootNode->mTransformation));
    int frame = 0;
    for (double time : entry.keyTimes) {
        // The key at the duration is the loop's start again.
        const float sample = std::fmod(float(time), float(animation.mDuration));
        std::map<std::string, glm::mat4> expected;
        evaluate(*scene->mRootNode, animation, sample, glm::mat4(1.0f), offsets, rootInverse, expected);
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            expectNear(bakedMatrix(texels, 2, frame, int(b)), expected.at(mesh.mBones[b]->mName.C_Str()),
                       "frame " + std::to_string(frame) + " bone " + std::to_string(b));
        ++frame;
    }
    EXPECT_EQ(float(*entry.keyTimes.rbegin()), float(animation.mDuration));
    // The last key lies at the duration, and its remainder is 0, so frame 11 must repeat frame 0.
    for (int b = 0; b < 2; ++b)
        expectNear(bakedMatrix(texels, 2, 11, b), bakedMatrix(texels, 2, 0, b), "last frame");
}

// The frame ranges are half open and share one texture: Walking fills frames 0 to 9, Run frames 10
// to 29. Run has the type NOTHING, since its name is not one of those that stand for a type.
TEST_F(AssimpLoaderTest, OurWalkerBakesBothAnimationsOneAfterTheOther) {
    const auto path = Kit::Assets::getPath("models/walker.gltf");
    const auto model = loader.load(path, 0);
    EXPECT_EQ(model.textureName, "walker.png");
    EXPECT_TRUE(model.hasAmbientOcclusion);
    EXPECT_EQ(model.aoTexCoords.size(), model.positions.size());
    EXPECT_EQ(model.ambientOcclusion->fileName, "walker_ao.png");
    ASSERT_EQ(model.animations.entries.size(), 2u);
    const auto& walk = model.animations.entries[0];
    const auto& run = model.animations.entries[1];
    EXPECT_EQ(walk.name, "Walking");
    EXPECT_EQ(run.name, "Run");
    EXPECT_EQ((std::vector<int>{walk.firstFrame, walk.endFrame, walk.type}), (std::vector<int>{0, 10, WALKING}));
    EXPECT_EQ((std::vector<int>{run.firstFrame, run.endFrame, run.type}), (std::vector<int>{10, 30, NOTHING}));
    const int bones = model.animations.boneCount;
    ASSERT_EQ(bones, 2);

    // A weight of 0 takes no place: the bottom ring belongs to the lower bone
    // alone, the top ring to the upper one, in the first place.
    EXPECT_EQ(model.boneWeights[0], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(model.boneIndices[0], glm::vec4(0, 0, 0, 0));
    EXPECT_EQ(model.boneWeights[8], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(model.boneIndices[8], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(model.boneWeights[4], glm::vec4(0.5f, 0.5f, 0, 0));

    // Run's first frame starts at texel 4·B·10; every texel after the last frame is zero.
    const auto texels = model.animations.texture->readSurface32f();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), AssimpLoader::importFlags);
    // One of Run's channels ends halfway: later samples hold its last key.
    const aiAnimation& runAnimation = *scene->mAnimations[1];
    bool endsEarly = false;
    for (unsigned c = 0; c < runAnimation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *runAnimation.mChannels[c];
        endsEarly = endsEarly || (channel.mNumPositionKeys > 1 &&
                                  channel.mPositionKeys[channel.mNumPositionKeys - 1].mTime < runAnimation.mDuration);
    }
    EXPECT_TRUE(endsEarly);
    AnimationBaker baker(*scene, path);
    baker.bake(glm::mat4(1.0f), 0);
    const auto runStart = baker.boneMatrices(*scene->mAnimations[1], *run.keyTimes.begin(), glm::mat4(1.0f));
    for (int b = 0; b < bones; ++b)
        expectNear(bakedMatrix(texels, bones, 10, b), runStart[b], "run start");
    const float* first = texels.getData(4 * bones * 10 % 512, 4 * bones * 10 / 512);
    EXPECT_NE(glm::vec4(first[0], first[1], first[2], first[3]), glm::vec4(0.0f));
    for (int texel = 4 * bones * 30; texel < 4 * bones * 40; ++texel) {
        const float* value = texels.getData(texel % 512, texel / 512);
        ASSERT_EQ(glm::vec4(value[0], value[1], value[2], value[3]), glm::vec4(0.0f)) << texel;
    }
}

// The short name is what follows the first bar, so a|b|c gives b|c; a name with nothing after the
// bar, such as Rig|, is kept whole. The type is found from the short name without regard to case,
// and the word must fit as a whole: walking gives WALKING but Walk gives NOTHING.
TEST(AnimationNames, ShortNamesAndTypes) {
    const struct {
        const char* name;
        const char* shortName;
        int32_t type;
    } cases[] = {
        {"Armature|Walk", "Walk", NOTHING}, {"walking", "walking", WALKING}, {"Run", "Run", NOTHING},
        {"a|b|c", "b|c", NOTHING},          {"Rig|", "Rig|", NOTHING},       {"Rig|dying", "dying", DYING},
        {"ATTACKING", "ATTACKING", ATTACKING}, {"Idling", "Idling", IDLING}, {"", "", NOTHING},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortAnimationName(c.name), c.shortName) << c.name;
        EXPECT_EQ(animationTypeOf(shortAnimationName(c.name)), c.type) << c.name;
    }
}

} // namespace

namespace {

// Appends the values as they lie in memory. glTF buffers are little-endian, so this holds on a
// little-endian machine. The type is named at each call because plain literals such as 0 and 1
// would otherwise be stored as int.
template <typename T>
void append(std::string& bytes, std::initializer_list<T> values) {
    for (T value : values)
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Two meshes skinned to different bones: the second mesh's bone is counted
// too, so mesh 0 has fewer bones than the baked matrices.
void writeTwoSkins(const fs::path& folder, float lastKey = 1.0f) {
    // The offsets noted at each block are the ones the bufferViews below use; a block that changes
    // its size moves all later ones and the total: 180 + 32 = 212.
    std::string bin;
    append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});                      // 0: positions
    append<uint32_t>(bin, {0, 1, 2});                                      // 36: indices
    // Three vertices with four joint numbers of one byte each, all 0: the first joint of whichever
    // skin the mesh is used with.
    bin.append(12, '\0');                                                  // 48: joints
    append<float>(bin, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});              // 60: weights
    append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // 108: inverse bind
    append<float>(bin, {0, lastKey});                                      // 172: times
    // Quaternions with w last, as glTF has them: no turn, then 90 degrees about z, with sin 45° =
    // cos 45° = 0.7071.
    append<float>(bin, {0, 0, 0, 1, 0, 0, 0.7071068f, 0.7071068f});        // 180: rotations
    std::ofstream(folder / "two_skins.bin", std::ios::binary) << bin;
    std::string json = R"({
  "asset": {"version": "2.0"},
  "buffers": [{"uri": "two_skins.bin", "byteLength": 212}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 12},
    {"buffer": 0, "byteOffset": 48, "byteLength": 12}, {"buffer": 0, "byteOffset": 60, "byteLength": 48},
    {"buffer": 0, "byteOffset": 108, "byteLength": 64}, {"buffer": 0, "byteOffset": 172, "byteLength": 8},
    {"buffer": 0, "byteOffset": 180, "byteLength": 32}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5125, "count": 3, "type": "SCALAR"},
    {"bufferView": 2, "componentType": 5121, "count": 3, "type": "VEC4"},
    {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC4"},
    {"bufferView": 4, "componentType": 5126, "count": 1, "type": "MAT4"},
    {"bufferView": 5, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [@LAST@]},
    {"bufferView": 6, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Root", "children": [1, 2, 3, 4]}, {"name": "A"}, {"name": "B"},
    {"name": "First", "mesh": 0, "skin": 0}, {"name": "Second", "mesh": 1, "skin": 1}],
  "skins": [{"joints": [1], "inverseBindMatrices": 4}, {"joints": [2], "inverseBindMatrices": 4}],
  "meshes": [
    {"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 1}]},
    {"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 1}]}],
  "animations": [{"name": "Turn", "samplers": [{"input": 5, "output": 6}],
    "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]}]
})";
    // The accessor's maximum must agree with the last key in the buffer, so lastKey goes into
    // both. A 1 becomes 1.000000.
    json.replace(json.find("@LAST@"), 6, std::to_string(lastKey));
    std::ofstream(folder / "two_skins.gltf") << json;
}

// Mesh 0 has 1 bone, but the bake counts A and B and yields 2 matrices. The two numbers differ and
// the load is refused.
TEST_F(AssimpLoaderTest, BonesOfOtherMeshesMakeTheBakeRefuseTheFile) {
    writeTwoSkins(assets.folder.path());
    const auto path = assets.folder / "two_skins.gltf";
    try {
        loader.load(path, 0);
        ADD_FAILURE();
    } catch (const FileNotLoadable& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + " could not be loaded: Wrong number of animation bones");
    }
}

// Keys all at time 0 make an animation of no duration, whose sample times
// (the remainder of a division by zero) lie between no two keys.
TEST_F(AssimpLoaderTest, AnAnimationWithoutDurationIsRefused) {
    // Both keys are at 0, so the duration is 0 and the remainder is not a number. Comparisons with
    // it are false, so the search for a key pair finds none, and rotation is the one thing this
    // file animates.
    writeTwoSkins(assets.folder.path(), 0.0f);
    const auto path = assets.folder / "two_skins.gltf";
    try {
        loader.load(path, 0);
        ADD_FAILURE();
    } catch (const FileNotLoadable& error) {
        EXPECT_EQ(std::string(error.what()),
                  path.string() + " could not be loaded: Could not find index of rotation for animation");
    }
}

// The same skeleton read as centimetres (".fbx") and not (".FBX": the test is
// on the lower-case extension): the first is the second scaled at the root.
TEST_F(AssimpLoaderTest, FbxFilesAreScaledAtTheRoot) {
    const fs::path source = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";
    fs::copy_file(source, assets.folder / "upper.FBX");
    const auto scaled = loader.load(source, 0);
    const auto plain = loader.load(assets.folder / "upper.FBX", 0);
    ASSERT_TRUE(scaled.animations.animated);
    ASSERT_EQ(scaled.animations.boneCount, plain.animations.boneCount);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(source.string(), AssimpLoader::importFlags);
    const glm::mat4 root = toGlm(scene->mRootNode->mTransformation);
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(0.01f));
    const auto a = scaled.animations.texture->readSurface32f();
    const auto b = plain.animations.texture->readSurface32f();
    const int bones = scaled.animations.boneCount;
    ASSERT_GT(bones, 0);
    bool differs = false;
    for (int bone = 0; bone < bones; ++bone) {
        differs = differs || bakedMatrix(a, bones, 0, bone) != bakedMatrix(b, bones, 0, bone);
        // With R the root, S the scale and W · O the rest, the plain bake is B = R⁻¹ · W · O and
        // the scaled one R⁻¹ · S · W · O. Putting R · R⁻¹ before W gives R⁻¹ · S · R · B.
        const glm::mat4 expected = glm::inverse(root) * scale * root * bakedMatrix(b, bones, 0, bone);
        const glm::mat4 actual = bakedMatrix(a, bones, 0, bone);
        // The tolerance grows with the value, as float errors do: 0.0001 at 0, about 0.01 at 100.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f * (1.0f + std::abs(expected[c][r]))) << bone;
    }
    EXPECT_TRUE(differs);
}

} // namespace

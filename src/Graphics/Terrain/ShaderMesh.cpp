/*
 * Draws a chunk with a layer's own fragment shader and a list of data textures. The constructor
 * fixes the request list, dataTextureRequests aims it at the current chunk, and draw needs one
 * answer per request in the same order. A draw binds the textures, sets the shared uniforms, lets
 * the layer's setter add its own, draws, and unbinds what it bound.
 */
#include "Graphics/Terrain/ShaderMesh.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"

#include <cstdio>
#include <utility>

namespace Graphics::Terrain {

namespace {

std::string numbered(const char* format, size_t number) {
    // Longer names would be cut at 31 characters; "data" and a number stay well below.
    char name[32];
    std::snprintf(name, sizeof(name), format, int(number));
    return name;
}

} // namespace

ShaderMesh::ShaderMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                       const std::vector<DataTextureRequest>& extraRequests, const std::string& fragmentShader,
                       UniformSetter uniformSetter)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet(1, nullptr)), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/shader_mesh/vert.vert", fragmentShader)),
      uniformSetter(std::move(uniformSetter)) {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // The shader numbers textures by position, so these three stay data1 to data3 and the layer's
    // own start at data4.
    requests = {
        {"water", chunk, 0, Layout::Water::surfaceHeight.row, false, false},
        {"waterOffset", chunk, 0, Layout::WaterOffset::offsetX.row, false, false},
        {"lava", chunk, 0, Layout::Lava::lavaHeight.row, false, false},
    };
    requests.insert(requests.end(), extraRequests.begin(), extraRequests.end());
}

std::vector<DataTextureRequest> ShaderMesh::dataTextureRequests() {
    // A mesh handed out again from the free list draws another chunk: its
    // per-chunk requests follow it there, whole-world ones stay as given.
    auto current = requests;
    for (auto& request : current)
        if (!request.shared)
            request.chunk = {chunkPosition.x, chunkPosition.z};
    return current;
}

void ShaderMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == requests.size(), "Should have all data textures");
    // Returns before anything is bound, so there is nothing to undo.
    if (dataTextures.size() != requests.size())
        return;
    const bool complete = bindDataTextures();
    lighting.setUniforms(program);
    setUniforms(lighting);
    const bool withMainTexture = textureSet.hasTexture && textureSet.texture;
    // The main texture takes the first unit after the data: with three defaults and two extras,
    // data uses units 0 to 4 and this one 5.
    const auto mainUnit = uint8_t(dataTextures.size());
    if (withMainTexture) {
        program->uniform("mainTexture", int(mainUnit));
        textureSet.texture->bind(mainUnit);
    }
    // Runs after the shared uniforms, so a layer can replace one of them, and before the draw that
    // uses them.
    if (uniformSetter)
        uniformSetter(program);
    // A missing texture skips just the draw; the unbinding below still has to run for those that
    // were bound.
    if (complete) {
        if (!batch)
            batch = Kit::gl::Batch::create(geometry, program);
        batch->draw();
    }
    if (withMainTexture)
        textureSet.texture->unbind(mainUnit);
    unbindDataTextures();
}

bool ShaderMesh::bindDataTextures() {
    bool complete = true;
    for (size_t i = 0; i < dataTextures.size(); ++i) {
        const auto& texture = dataTextures[i];
        const std::string name = numbered("data%d", i + 1);
        // Names count from 1 and units from 0, so data1 is on unit 0. The uniforms are set even
        // when the texture is missing.
        program->uniform(name, int(i));
        setDataTexturePlacement(*program, name, texture);
        if (texture.texture)
            texture.texture->bind(uint8_t(i));
        else
            complete = false;
    }
    return complete;
}

// Mirrors bindDataTextures: same units, same skipped entries, so dataTextures mustn't change
// between the two.
void ShaderMesh::unbindDataTextures() {
    for (size_t i = 0; i < dataTextures.size(); ++i)
        if (dataTextures[i].texture)
            dataTextures[i].texture->unbind(uint8_t(i));
}

void ShaderMesh::setUniforms(const Lighting& lighting) {
    setChunkPlacement(*program, *this, lighting);
    setDisplaySwitches(*program);
    // The subtraction is unsigned, so requests must keep its three defaults; five requests give 2.
    program->uniform("numCustomRows", int(requests.size() - defaultRequestCount));
    program->uniform("heightMode", int(heightMode));
}

} // namespace Graphics::Terrain

/*
 * Holds what the terrain chunks have in common: fetching the data textures a subclass asks for and
 * working out whether the chunk can be drawn. Answers are kept in request order, so subclasses can
 * index them by position.
 */
#include "Graphics/Terrain/Mesh.h"

#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Util/Assert.h"

#include <algorithm>

namespace Graphics::Terrain {

Mesh::Mesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Textures::TextureSet textureSet)
    : size(size), chunkPosition(chunkPosition), resolution(resolution), textureSet(std::move(textureSet)) {}

void Mesh::bufferIndices(const std::vector<uint16_t>&) {
    DH_ASSERT(false, "buffer indices unsupported");
}

void Mesh::prepareDraws(const std::vector<const Mesh*>& drawn) { CellDiagonals::prepare(drawn); }

void Mesh::fetchDataTextures(DataTextureProvider& provider) {
    std::vector<DataTexture> answers;
    for (const auto& request : dataTextureRequests())
        answers.push_back(provider.getDataTexture(request));
    setDataTextures(answers);
}

void Mesh::setDataTextures(const std::vector<DataTexture>& textures) {
    // A caller may pass the mesh's own dataTextures after changing them in place; then only ready
    // is worked out again.
    if (&textures != &dataTextures)
        dataTextures = textures;
    // An empty list passes too, so a mesh that requests nothing becomes ready.
    ready = std::all_of(dataTextures.begin(), dataTextures.end(), [](const DataTexture& t) { return t.present(); });
}

void Mesh::setTransition(float start1, float length1, float start2, float length2) {
    transition = {start1, length1, start2, length2};
    transitionEnabled = true;
}

} // namespace Graphics::Terrain

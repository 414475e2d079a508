/*
 * Sizes the normals volume as the map's width and height by two slices; creation and the byte
 * count share extentOf, so the estimate describes the volume that gets made.
 */
#include "Graphics/Terrain/NormalsTexture.h"

#include "Graphics/Terrain/VolumeTexture.h"

namespace Graphics::Terrain {

namespace {
glm::ivec3 extentOf(glm::ivec2 mapSize) { return {mapSize.x, mapSize.y, 2}; }
} // namespace

Kit::gl::Texture3dRef createNormalsTexture(glm::ivec2 mapSize) {
    return createVolumeTexture(extentOf(mapSize), volumeTextureFormat(glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)),
                               "normals volume");
}

std::uint64_t normalsTextureBytes(glm::ivec2 mapSize) { return volumeTextureBytes(extentOf(mapSize)); }

} // namespace Graphics::Terrain

#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <glm/vec2.hpp>

#include <memory>

namespace Graphics::Terrain::Biomes {

// The biomes manager's grid of plant offsets: one (x, z) pair per pixel of
// its positions image, each component in [0, 1], rows in image order. The
// manager owns the values and never rebuilds them once made.
struct PlantOffsets {
    glm::ivec2 size{0};
    const glm::vec2* values = nullptr;

    bool empty() const { return size.x <= 0 || size.y <= 0 || !values; }
};

// What the plant meshes take from the biomes manager beyond what the land
// takes (BiomeTextures): the two plant atlases and the plant offsets. The
// manager serves both interfaces; billboards need both installed to show,
// and without this one the depth sort takes every offset as 0.
class PlantAtlases {
public:
    virtual ~PlantAtlases() = default;

    // 2-D arrays, the layers of every plant's rendered views.
    virtual Kit::gl::Texture3dRef plantColours() = 0;
    virtual Kit::gl::Texture3dRef plantNormals() = 0;
    // Read by the depth sort, possibly on its own thread.
    virtual PlantOffsets plantOffsets() = 0;

    // Install before any draw or sort starts; not guarded.
    static void install(std::shared_ptr<PlantAtlases> source);
    static PlantAtlases* current();
};

} // namespace Graphics::Terrain::Biomes

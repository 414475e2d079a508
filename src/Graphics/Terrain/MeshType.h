#pragma once

#include <cstdint>

namespace Graphics::Terrain {

// The shared geometries a pool can build; vertices are whole cell positions
// (x, 0, z) relative to the chunk.
enum class MeshType : int32_t {
    // w·h points with 16-bit indices, re-ordered per chunk by depth.
    Points = 0,
    // Six own vertices per cell, so a vertex shader knows each corner by its
    // vertex number and can switch the cell's diagonal.
    Grid = 1,
    // Shared vertices, six indices per cell.
    IndexedGrid = 2,
    // Four copies of every grid point for quads spread out by the shader.
    Quads = 3,
};

} // namespace Graphics::Terrain

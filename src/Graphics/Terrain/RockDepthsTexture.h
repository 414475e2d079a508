#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Graphics::Terrain {

// The number of height levels of the rock-depths volume, and the height units
// each level spans.
constexpr int rockDepthLevels = 256;
constexpr int rockDepthResolution = 16;

// The world's "rockDepths" volume: width x 256 x height texels for a cell grid
// of `cells` (width, height), RGBA8, linear filtering, no mipmaps, clamped to a
// transparent border across the grid and to the edge along the levels'
// neighbours in depth. What a texel holds is written by the rock-depths pass.
Kit::gl::Texture3dRef createRockDepthsTexture(glm::ivec2 cells);
// Whether the driver would make that volume (main thread: asks OpenGL).
bool rockDepthsTextureFits(glm::ivec2 cells);
// The bytes that volume takes, before it is made.
std::uint64_t rockDepthsTextureBytes(glm::ivec2 cells);

} // namespace Graphics::Terrain

#pragma once

#include "Platform/Kit/gl/Texture3d.h"

#include <cstdint>
#include <vector>

namespace Graphics::Terrain {

// The slopes the near ground's bump shading reads, one layer for each layer
// of the ground's surface textures: at every texel, the surface's height (its
// alpha) `offset` texture units before the texel less the height as far after
// it, along u (red) and along v (green), as four bilinear reads of the full
// size texture at those points would give them. Mipmapped like the surface,
// one filtered read of it stands for the four filtered reads of the heights
// around a point: the differences are sums of the same texels with signs, and
// filtering sums texels, so the two agree but for where the coarser levels'
// texels fall. Each slope (heights lie in 0 to 1, so slopes in -1 to 1) is
// held in eight bits as encodedSlope gives it. Made once for each surface
// texture; render thread only.
Kit::gl::Texture3dRef landSlopeTexture(const Kit::gl::Texture3dRef& surfaces, float offset);

// A slope as the texture holds it: 128 for level, 1 to 255 for -1 to 1, so
// that (texel * 255 - 128) / 127 gives it back with level ground exact.
std::uint8_t encodedSlope(float slope);

// The slopes of one layer of heights (`width` x `height`, row after row, the
// surface repeating), as the texture above holds them: red then green.
std::vector<float> heightSlopes(const std::vector<float>& heights, int width, int height, float offset);

} // namespace Graphics::Terrain

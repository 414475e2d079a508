#pragma once

#include "Platform/Kit/gl/GlslProg.h"

namespace Graphics::Terrain::Biomes {

// The 36 directions the plant atlases were rendered from, a 6 x 6 grid over
// the octahedral square of the upper hemisphere (view 6·i + j at
// (0.2·j, 0.2·i)), with each view's right and up axes. Sets the vec3 arrays
// "PLANE_NORMALS", "PLANE_UPS" and "PLANE_RIGHTS" on the program; the values
// stay in the program, so once per program is enough.
void setViewPlanes(const Kit::gl::GlslProgRef& program);

inline constexpr int viewCount = 36;

} // namespace Graphics::Terrain::Biomes

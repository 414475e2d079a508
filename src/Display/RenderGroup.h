#pragma once

namespace Display {

// What the scene shows: 0 the normal scene (also any value outside 1..4),
// 1 the "targets" layer in place of the terrain, 2 the topographic overlay,
// 3 the rainfall overlay, 4 the groundwater overlay.
using RenderGroup = int;

} // namespace Display

#version 450
// The near ground, with its fine surface detail, shaded once a pixel from the
// points the land's first pass wrote.
#define DEFERRED_GROUND
#include "meshes/land_ground.glsl"

#version 450
// The distant ground shaded once a pixel from the points the land's first
// pass wrote.
#define DEFERRED_GROUND
#define DISTANT_GROUND
#include "meshes/land_ground.glsl"

#version 450
// The ground shaded once a pixel from the points the land's first pass wrote.
#define DEFERRED_GROUND
#include "meshes/land_ground.glsl"

#version 450
// The ground of chunks beyond the fine surface detail.
#define DISTANT_GROUND
#include "meshes/land_ground.glsl"

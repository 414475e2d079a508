#version 450
// The near ground with its bump shading read as four heights around the
// point, as the game drew it before.
#define BUMP_FROM_FOUR_READS
#include "meshes/land_ground.glsl"

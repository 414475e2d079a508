#version 450
// The blocks of the lava row 0 that hold lava (1), and those that hold none (0).

#include "generated/layer_layout.glsl"
#include "meshes/lava_shows.glsl"

#define SHOWS showsLava
#include "meshes/block_marks.glsl"

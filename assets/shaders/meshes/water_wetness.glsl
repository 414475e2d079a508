#version 450
// The blocks of the water row 0 with water to show (1 wet, 0 dry).

#include "generated/layer_layout.glsl"
#include "meshes/water_wet.glsl"

#define SHOWS showsWater
#include "meshes/block_marks.glsl"

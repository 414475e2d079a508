#version 450
#define INPUTS 1
#include "map_reduce/sum.glsl"
#include "map_reduce/reduce_body.glsl"

#version 450
#define INPUTS 4
#include "map_reduce/sum.glsl"
#include "map_reduce/map_body.glsl"

#version 450
#define INPUTS 1
#include "map_reduce/max.glsl"
#include "map_reduce/map_body.glsl"

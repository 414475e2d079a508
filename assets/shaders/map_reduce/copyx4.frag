#version 450
#define INPUTS 4
#include "map_reduce/copy_body.glsl"

#version 450
#define INPUTS 3
#include "map_reduce/copy_body.glsl"

#version 450
#define INPUTS 2
#include "map_reduce/copy_body.glsl"

#version 450
#define INPUTS 1
#include "map_reduce/copy_body.glsl"

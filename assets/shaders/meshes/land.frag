#version 450
#include "meshes/land_ground.glsl"

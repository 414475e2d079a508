#version 450
#include "meshes/land_vertex.glsl"

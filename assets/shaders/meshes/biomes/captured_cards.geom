#version 450
// The kept cards' triangles of the one-view program (biome.frag).
#include "meshes/biomes/captured_triangles.glsl"

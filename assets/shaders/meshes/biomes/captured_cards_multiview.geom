#version 450
// The kept cards' triangles of the blended-views program (biome_multiview.frag).
#define BLENDED_VIEWS
#include "meshes/biomes/captured_triangles.glsl"

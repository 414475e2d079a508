#version 450
// The captured cards of the blended-views program (biome_multiview.frag).
#define BLENDED_VIEWS
#include "meshes/biomes/captured_cards.glsl"

void main() { drawCapturedCorner(); }

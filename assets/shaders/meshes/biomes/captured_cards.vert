#version 450
// The captured cards of the one-view program (biome.frag).
#include "meshes/biomes/captured_cards.glsl"

void main() { drawCapturedCorner(); }

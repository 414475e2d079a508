#version 450
// The lighting pass for the lighting debug method: "WRITE_DEBUG" also fills
// both debug rows.
#include "operations/calculate_lighting_cell.glsl"

uniform bool WRITE_DEBUG;

void main() { lightCell(WRITE_DEBUG); }

#version 450
// Ambient light a cell receives: the more of the terrain around it rises
// above it, the less sky it sees. Optionally one quarter of the map a call.
// The program the lighting debug method runs also fills the debug rows.
#include "operations/calculate_lighting_cell.glsl"

void main() { lightCell(false); }

#version 450
// A shrub of a billboard chunk, handed to the geometry shader as a point.

#include "meshes/biomes/plant_buffers.glsl"
#include "meshes/biomes/plant_point.glsl"

void main() { readPlantPoint(); }

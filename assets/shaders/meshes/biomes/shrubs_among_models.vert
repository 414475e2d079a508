#version 450
// A shrub of a billboard chunk whose cells the shrub models may have marked
// this frame, handed to the geometry shader as a point: its card leaves a
// cell a model marked to the model.

#define AMONG_MODELS
#include "meshes/biomes/plant_buffers.glsl"
#include "meshes/biomes/plant_point.glsl"

void main() { readPlantPoint(); }

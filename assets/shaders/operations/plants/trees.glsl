#version 450
// The trees pass: one tree or none per candidate of a trees chunk.
//
// The candidate belongs to its cell's first biome with the probability of
// that biome's coverage, else to the second. A tree stands there with the
// probability of the biome's "normalTreeCoverage" x PLANT_DENSITY_MULTIPLIER;
// which tree, by a draw against the biome's cumulative tree slots. A tree
// that cannot stand in the water over the candidate (deeper than its
// "maxWaterDepth", unless it floats) is not placed. Units of the outputs:
// operations/plants/placement.glsl.
uniform ivec2 trees_size;
uniform int trees_resolution;
uniform ivec2 trees_offset;

layout(binding = 5) uniform sampler2D palette;

#include "operations/plants/placement.glsl"

void main() {
    Candidate candidate;
    if (!readCandidate(trees_size, trees_offset, trees_resolution, candidate))
        return;
    ivec2 global = candidate.global;
    bool inFirst = random(global, 1u) < candidate.first[BIOME_BIOME1_COVERAGE];
    vec4 chosen = inFirst ? candidate.first : candidate.second;
    int id = biomeId(chosen);

    int plant = 0;
    if (random(global, 2u) < normalTreeCoverage(id) * PLANT_DENSITY_MULTIPLIER)
        plant = treeFromSlots(id, random(global, 3u));
    float waterDepth = waterDepthAt(candidate);
    if (plant != 0 && !standsIn(plant, waterDepth))
        plant = 0;

    float rotation = noiseAt(global).b * 2.0 * PI;
    float size = 0.8 + 0.4 * random(global, 4u);
    float height = plantHeight(plant) * GLOBAL_OBJECT_SCALE * size;
    vec3 tint = paletteColour(id, BIOME_PALETTE_TREES) * (1.0 - 0.3 * chosen[BIOME_BIOME1_TREE_COLOUR]);
    storePlant(candidate, plant, 1.0, rotation, height, tint, id, waterDepth);
}

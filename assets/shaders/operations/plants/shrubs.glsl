#version 450
// The shrubs pass: one shrub or none per candidate of a shrubs chunk,
// never where the trees chunk has a tree.
//
// The candidate belongs to its cell's first biome with the probability of
// that biome's coverage, else to the second. A shrub stands there with the
// probability SHRUB_CHANCE x (0.5 + the cell's grass coverage) x
// PLANT_DENSITY_MULTIPLIER; which shrub, by a draw against the biome's
// cumulative shrub slots; the water rule is the trees'. Units of the
// outputs: operations/plants/placement.glsl.
uniform ivec2 shrubs_size;
uniform int shrubs_resolution;
uniform ivec2 shrubs_offset;

layout(binding = 5) uniform sampler2DRect grass;         // biome row 2
layout(binding = 6) uniform sampler2D palette;
layout(binding = 7) uniform sampler2DRect treesHere;     // trees row 0

#include "operations/plants/placement.glsl"

const float SHRUB_CHANCE = 0.2;

void main() {
    Candidate candidate;
    if (!readCandidate(shrubs_size, shrubs_offset, shrubs_resolution, candidate))
        return;
    ivec2 global = candidate.global;
    vec4 cover = texelFetch(grass, candidate.biomeCell);
    vec4 chosen = random(global, 11u) < candidate.first[BIOME_BIOME1_COVERAGE] ? candidate.first : candidate.second;
    int id = biomeId(chosen);

    int plant = 0;
    bool treeHere = texelFetch(treesHere, candidate.cell)[PLANTS_TYPE] != 0.0;
    if (!treeHere && random(global, 12u) < SHRUB_CHANCE * (0.5 + cover[BIOME_GRASS_COVERAGE]) * PLANT_DENSITY_MULTIPLIER)
        plant = shrubFromSlots(id, random(global, 13u));
    float waterDepth = waterDepthAt(candidate);
    if (plant != 0 && !standsIn(plant, waterDepth))
        plant = 0;

    float rotation = noiseAt(global).g * 2.0 * PI;
    float size = 0.8 + 0.4 * random(global, 14u);
    float height = plantHeight(plant) * GLOBAL_OBJECT_SCALE * size;
    vec3 tint = mix(paletteColour(id, BIOME_PALETTE_SHRUBS), vec3(0.8, 0.45, 0.2), cover[BIOME_SHRUBS_COLOUR] * 0.5);
    storePlant(candidate, plant, 2.0, rotation, height, tint, id, waterDepth);
}

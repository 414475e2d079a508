#version 450
// The cards of a billboard chunk, one a point, worked out once from the
// chunk's data textures when its plants change, so that the plant programs
// read one record a card every frame instead of three textures: data1
// "plants" (ground height, offsets in the cell), data2 the kind's store
// (plant, rotation, height), data3 its colours, and each plant's colour
// variation from the colour atlas (a per-plant number picks it). Also marks, a bit a point,
// which points hold a plant, for the chunk to leave out on the processor
// the points that can never draw.

#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_store.glsl"
#define CHUNK_CARDS_WRITTEN
#include "meshes/biomes/chunk_cards.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

uniform sampler2DRect data1;
uniform ivec2 data1_size;
uniform int data1_resolution;
uniform ivec2 data1_offset;
uniform sampler2DRect data3;
uniform ivec2 data3_size;
uniform int data3_resolution;
uniform ivec2 data3_offset;

uniform sampler2D atlasTexture;  // plant colour variations, rows by family

// Leaf tints drawn from the atlas's first row.
const float TREE_VARIATION_ROW = 0.5 / 16.0;

uniform ivec3 worldOffset;
uniform float fResolution;
uniform ivec2 chunkPoints;
uniform bool mirrorOffset;   // shrubs stand mirrored in their cells

layout(std430, binding = 5) buffer PlantBits {
    uint plantBits[];
};

void main() {
    ivec2 grid = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(grid, chunkPoints)))
        return;
    int point = grid.y * chunkPoints.x + grid.x;
    vec2 local = vec2(grid) * fResolution;
    // Sampled at the middle of the point's cell span, as the plant programs
    // did, so no rounding moves it.
    vec2 cell = vec2(worldOffset.xz) + local + 0.5 * fResolution;
    vec4 ground = texelFetch(data1, texelOf(cell, data1_resolution, data1_offset, data1_size));
    vec4 placed = texelFetch(data2, texelOf(cell, data2_resolution, data2_offset, data2_size));
    vec4 colour = texelFetch(data3, texelOf(cell, data3_resolution, data3_offset, data3_size));
    int plant = max(int(placed[PLANTS_PLANT]), 0);
    vec2 offset = placeInCell(ground, mirrorOffset) * fResolution;

    ChunkCard card;
    card.place = vec4(local.x + offset.x, ground[PLANT_GROUND_HEIGHT], local.y + offset.y, placed[PLANTS_ROTATION]);
    card.tintRG = packHalf2x16(vec2(colour[PLANTS_RED], colour[PLANTS_GREEN]));
    card.tintBPlant = (packHalf2x16(vec2(colour[PLANTS_BLUE], 0.0)) & 0xffffu) | (uint(min(plant, 0xffff)) << 16u);
    card.height = placed[PLANTS_HEIGHT];
    float seed = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    card.variation = packUnorm4x8(textureLod(atlasTexture, vec2(seed, TREE_VARIATION_ROW), 0.0));
    cards[point] = card;
    if (placed[PLANTS_PLANT] > 0.0)
        atomicOr(plantBits[point >> 5], 1u << uint(point & 31));
}

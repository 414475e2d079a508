#version 450
// The biome pass, once a game day: the two dominant biomes of every cell.
//
// Each of the sixteen biomes (ids and names from the game's biome list,
// generated/biome_ids.glsl) gets a score from the cell's yearly average
// temperature T (degrees), its rainfall R (millimetres a year: totalRainfall
// x RAINFALL_NORMALISED_TO_DISPLAY_MM_COVERSION), its water depth, dirt, lava
// and ice. The two best scores name "biome1" and "biome2"; their coverages
// are their shares of the two scores. Scores are products of soft ranges, so
// neighbouring climates blend over a few degrees or a few hundred millimetres.
//   ocean               water deeper than DEEP_WATER
//   shallows            standing water between MARSH_WATER and DEEP_WATER
//   glacier             ice shown on the cell (ice row 2 x)
//   lava field          lava on the cell
//   bare rock           no dirt over the rock, or ground too steep for
//                       its soil to stay: soil holds on slopes up to
//                       SOIL_HOLDING_SLOPE (rise per run) at the sea, and on
//                       ever gentler ones higher up, where frost and wind
//                       strip it, until at ROCK_LINE_HEIGHT only ground
//                       gentler than FLAT_GROUND_SLOPE keeps any (so high
//                       ridges and summits are rock, a high plateau keeps
//                       its soil and its climate's cover)
//   desert scrub        R below ~250, T above ~5
//   desert woodland     R ~250 to ~1500, T above ~20
//   tundra              T below ~-5
//   boreal forest       T ~-5 to ~5, R above ~300
//   temperate grassland T ~5 to ~20, R ~250 to ~750
//   temperate forest    T ~5 to ~20, R above ~750
//   jungle              T above ~20, R above ~1500
//   mangrove            T above ~20, shallow water at or below the sea
//   swamp forest        T above ~5, R above ~750, waterlogged ground
//   marsh               T above ~0, waterlogged ground
//   barren              a small score everywhere: what is left without another
// Lava, ice and deep water outscore every climate.
//
// The "additional" layer keeps a growth counter per plant kind (KIND_*, the
// channel of each; BIOME_KIND gives a biome's kind or -1):
// the days the cell has had that kind among its two biomes, up to
// GROWTH_DAYS; a day without it takes LOSS_PER_DAY off. A biome's "tree
// colour" channel is its kind's counter / GROWTH_DAYS: young growth is light,
// old growth dark. Biomes without a kind show 0.
// Row 2: grass colour (0 lush to 1 parched), grass coverage (dry land under
// soil, by rainfall), shrubs colour (1 in autumn, 0 otherwise), marsh
// coverage (the marsh score's share).
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"
#include "generated/biome_ids.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 biome_size;
uniform ivec2 water_size;
uniform int water_resolution;

uniform bool dayProgressed;
uniform bool monthProgressed;
uniform int stepCount;
uniform bool yearProgressed;
uniform float RAINFALL_NORMALISED_TO_SIM_CONVERSION;
uniform float RAINFALL_NORMALISED_TO_DISPLAY_MM_COVERSION;
uniform float RIVER_THRESHOLD;
uniform vec4 randomNumbers;
uniform float TEMPERATURE_VARIATION_CELSIUS;
uniform bool WRITE_DEBUG;
uniform float DAY_OF_YEAR;

layout(binding = 0) uniform sampler2DRect heights;      // water row 0
layout(binding = 1) uniform sampler2DRect ground;       // water row 2
layout(binding = 2) uniform sampler2DRect rock;         // rockProperties row 0
layout(binding = 3) uniform usampler2DRect additional0;
layout(binding = 4) uniform usampler2DRect additional1;
layout(binding = 5) uniform usampler2DRect additional2;
layout(binding = 6) uniform usampler2DRect additional3;
layout(binding = 7) uniform sampler2DRect rainfall;     // rainfall row 2
layout(binding = 8) uniform sampler2DRect lava;         // lava row 0
layout(binding = 9) uniform sampler2DRect temperature;  // temperature row 0
layout(binding = 10) uniform sampler2DRect seasons;     // temperature row 1
layout(binding = 11) uniform sampler2DRect iceState;    // ice row 1
layout(binding = 12) uniform sampler2DRect iceLook;     // ice row 2

layout(rgba8, binding = 0) writeonly uniform image2DRect biome1Out;
layout(rgba8, binding = 1) writeonly uniform image2DRect biome2Out;
layout(rgba8, binding = 2) writeonly uniform image2DRect grassOut;
layout(rgba32ui, binding = 3) writeonly uniform uimage2DRect additional0Out;
layout(rgba32ui, binding = 4) writeonly uniform uimage2DRect additional1Out;
layout(rgba32ui, binding = 5) writeonly uniform uimage2DRect additional2Out;
layout(rgba32ui, binding = 6) writeonly uniform uimage2DRect additional3Out;
layout(rgba32f, binding = 7) writeonly uniform image2DRect debugOut;

const float DEEP_WATER = 4.0;
const float MARSH_WATER = 0.05;
// 0.8 is about 39 degrees; at half the rock line soil holds up to 0.4.
const float SOIL_HOLDING_SLOPE = 0.8;
const float ROCK_LINE_HEIGHT = 1600.0;
// About 8.5 degrees: ground this gentle keeps its soil at any height.
const float FLAT_GROUND_SLOPE = 0.15;
// How far past the slope its soil holds a cell must be before rock has it
// all: cells about the limit share rock with their climate's cover.
const float ROCK_BLEND_SLOPE = 0.2;
const uint GROWTH_DAYS = 3600u;
const uint LOSS_PER_DAY = 4u;

float celsius(float normalised) { return (normalised * 255.0 - TEMPERATURE_ZERO_BYTE) * TEMPERATURE_DEGREES_PER_BYTE; }

// 1 above `edge` + `width` / 2, 0 below `edge` - `width` / 2, smooth between.
float above(float value, float edge, float width) {
    return smoothstep(edge - width * 0.5, edge + width * 0.5, value);
}
float below(float value, float edge, float width) { return 1.0 - above(value, edge, width); }
float between(float value, float low, float high, float width) {
    return above(value, low, width) * below(value, high, width);
}

// World units between neighbouring water cells.
float cellSpacing() { return water_resolution > 0 ? float(water_resolution) : 1.0 / float(max(-water_resolution, 1)); }

float landAt(ivec2 cell) { return texelFetch(heights, clamp(cell, ivec2(0), water_size - 1))[WATER_LAND_HEIGHT]; }

// The land's steepest rise per run at the cell: central differences of its
// neighbours' land heights (one-sided at the map's edge).
float slopeAt(ivec2 cell) {
    ivec2 low = max(cell - 1, ivec2(0)), high = min(cell + 1, water_size - 1);
    vec2 run = vec2(max(high - low, ivec2(1))) * cellSpacing();
    vec2 rise = vec2(landAt(ivec2(high.x, cell.y)) - landAt(ivec2(low.x, cell.y)),
                     landAt(ivec2(cell.x, high.y)) - landAt(ivec2(cell.x, low.y)));
    return length(rise / run);
}

// The steepest ground whose soil stays at a land height.
float holdingSlope(float land) {
    return max(SOIL_HOLDING_SLOPE * clamp(1.0 - max(land, 0.0) / ROCK_LINE_HEIGHT, 0.0, 1.0), FLAT_GROUND_SLOPE);
}

// 1 where soil covers the rock, 0 where the rock lies bare.
float soilCover(float dirt, float slope, float land) {
    return above(dirt, 0.5, 0.5) * below(slope, holdingSlope(land), ROCK_BLEND_SLOPE);
}

void scoreBiomes(float T, float R, float water, float land, float slope, float groundWater, float dirt,
                 float lavaDepth, float iceShown, out float scores[BIOME_COUNT]) {
    float dry = below(water, MARSH_WATER, 0.02);
    float wetGround = max(between(water, MARSH_WATER, 0.5, 0.05), above(groundWater, 0.8, 0.1)) *
                      below(water, 0.5, 0.1);
    float soil = soilCover(dirt, slope, land);
    float dryLand = dry * soil;
    scores[BIOME_OCEAN] = 10.0 * above(water, DEEP_WATER, 1.0);
    scores[BIOME_SHALLOWS] = between(water, 0.5, DEEP_WATER, 0.2);
    scores[BIOME_GLACIER] = 20.0 * above(iceShown, 0.5, 0.2);
    scores[BIOME_LAVA_FIELD] = 50.0 * above(lavaDepth, 0.05, 0.1);
    scores[BIOME_BARE_ROCK] = dry * (1.0 - soil);
    scores[BIOME_DESERT_SCRUB] = dryLand * below(R, 250.0, 100.0) * above(T, 5.0, 4.0);
    scores[BIOME_DESERT_WOODLAND] = dryLand * between(R, 250.0, 1500.0, 100.0) * above(T, 20.0, 4.0);
    scores[BIOME_TUNDRA] = dryLand * below(T, -5.0, 4.0);
    scores[BIOME_BOREAL_FOREST] = dryLand * between(T, -5.0, 5.0, 4.0) * above(R, 300.0, 100.0);
    scores[BIOME_TEMPERATE_GRASSLAND] = dryLand * between(T, 5.0, 20.0, 4.0) * between(R, 250.0, 750.0, 100.0);
    scores[BIOME_TEMPERATE_FOREST] = dryLand * between(T, 5.0, 20.0, 4.0) * above(R, 750.0, 100.0);
    scores[BIOME_JUNGLE] = dryLand * above(T, 20.0, 4.0) * above(R, 1500.0, 200.0);
    scores[BIOME_MANGROVE] = 2.0 * above(T, 20.0, 4.0) * between(water, MARSH_WATER, 2.0, 0.05) * below(land, 0.0, 1.0);
    scores[BIOME_SWAMP_FOREST] = wetGround * above(T, 5.0, 4.0) * above(R, 750.0, 100.0);
    scores[BIOME_MARSH] = wetGround * above(T, 0.0, 4.0);
    scores[BIOME_BARREN] = 0.01;
}

uint counterOf(uvec4 rows[4], int kind) { return rows[kind / 4][kind % 4]; }

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, biome_size)))
        return;
    vec4 height = texelFetch(heights, cell);
    float land = height[WATER_LAND_HEIGHT];
    float waterDepth = height[WATER_DEPTH];
    float groundWater = texelFetch(ground, cell)[WATER_GROUND_WATER];
    float dirt = texelFetch(rock, cell)[ROCK_DIRT_DEPTH];
    float R = texelFetch(rainfall, cell)[RAINFALL_TOTAL] * RAINFALL_NORMALISED_TO_DISPLAY_MM_COVERSION;
    float T = celsius(texelFetch(temperature, cell)[TEMPERATURE_YEARLY_AVERAGE]);
    float lavaDepth = max(texelFetch(lava, cell)[LAVA_HEIGHT], 0.0);
    float iceShown = texelFetch(iceLook, cell)[ICE_SHOWN];
    vec4 seasonDates = texelFetch(seasons, cell) * 360.0;

    float scores[BIOME_COUNT];
    float slope = slopeAt(cell);
    scoreBiomes(T, R, max(waterDepth, 0.0), land, slope, groundWater, dirt, lavaDepth, iceShown, scores);
    int first = BIOME_BARREN, second = BIOME_BARREN;
    float best = -1.0, next = -1.0;
    for (int i = 0; i < BIOME_COUNT; ++i) {
        if (scores[i] > best) {
            second = first;
            next = best;
            first = i;
            best = scores[i];
        } else if (scores[i] > next) {
            second = i;
            next = scores[i];
        }
    }
    next = max(next, 0.0);
    float share = best / max(best + next, 1e-6);

    uvec4 rows[4] = uvec4[4](texelFetch(additional0, cell), texelFetch(additional1, cell),
                             texelFetch(additional2, cell), texelFetch(additional3, cell));
    if (dayProgressed) {
        for (int kind = 0; kind < KIND_COUNT; ++kind) {
            uint count = rows[kind / 4][kind % 4];
            bool growing = BIOME_KIND[first] == kind || BIOME_KIND[second] == kind;
            count = growing ? min(count + 1u, GROWTH_DAYS) : (count > LOSS_PER_DAY ? count - LOSS_PER_DAY : 0u);
            rows[kind / 4][kind % 4] = count;
        }
    }
    float maturity1 = BIOME_KIND[first] < 0 ? 0.0 : float(counterOf(rows, BIOME_KIND[first])) / float(GROWTH_DAYS);
    float maturity2 = BIOME_KIND[second] < 0 ? 0.0 : float(counterOf(rows, BIOME_KIND[second])) / float(GROWTH_DAYS);

    float parched = clamp(1.0 - R / 1500.0, 0.0, 1.0);
    float grass = clamp(R / 500.0, 0.0, 1.0) * above(T, -5.0, 4.0) * below(waterDepth, MARSH_WATER, 0.02) *
                  soilCover(dirt, slope, land);
    float autumn = mod(DAY_OF_YEAR - seasonDates.x + 360.0, 360.0) < seasonDates.y ? 1.0 : 0.0;
    float marsh = scores[BIOME_MARSH] / max(best + next, 1e-6);

    vec4 biome1Row = vec4(0.0), biome2Row = vec4(0.0);
    biome1Row[BIOME_BIOME1_ID] = float(first) / 255.0;
    biome1Row[BIOME_BIOME1_COVERAGE] = share;
    biome1Row[BIOME_BIOME1_TREE_COLOUR] = maturity1;
    biome2Row[BIOME_BIOME2_ID] = float(second) / 255.0;
    biome2Row[BIOME_BIOME2_COVERAGE] = 1.0 - share;
    biome2Row[BIOME_BIOME2_TREE_COLOUR] = maturity2;
    imageStore(biome1Out, cell, biome1Row);
    imageStore(biome2Out, cell, biome2Row);
    vec4 grassRow;
    grassRow[BIOME_GRASS_COLOUR] = parched;
    grassRow[BIOME_GRASS_COVERAGE] = grass;
    grassRow[BIOME_SHRUBS_COLOUR] = autumn;
    grassRow[BIOME_MARSH_COVERAGE] = clamp(marsh, 0.0, 1.0);
    imageStore(grassOut, cell, grassRow);
    imageStore(additional0Out, cell, rows[0]);
    imageStore(additional1Out, cell, rows[1]);
    imageStore(additional2Out, cell, rows[2]);
    imageStore(additional3Out, cell, rows[3]);
    if (WRITE_DEBUG)
        imageStore(debugOut, cell, vec4(T, R, waterDepth, best));
}

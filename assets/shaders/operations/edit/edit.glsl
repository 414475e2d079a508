#version 450
// One brush stroke. Every cell within SIZE world units of POSITION (x, z)
// changes one quantity chosen by OBJECT, by an amount the METHOD shapes;
// cells outside the brush, and every other quantity, are copied unchanged.
//
// Methods (DELTA the stroke's amount, negative removes):
//   0 smooth    DELTA x a raised cosine of the distance
//   1 linear    DELTA x (1 - distance / SIZE), a cone
//   2 flat      DELTA everywhere under the brush
//   3 equalise  the surface moves towards POSITION.y by at most |DELTA| x the
//               raised cosine, never past it
//   4 random    DELTA x the raised cosine x a noise value in [0, 1) of the
//               cell and RANDOM_SEED
//   5 change    heights stay; rock objects become the top rock (their code
//               into rockType, the dirt cleared), dirt turns rock into dirt
//   6 fill      raises a surface below POSITION.y towards it, never lowers
//   7 average   the surface moves towards the mean of its four neighbours
// Objects and the quantity they change:
//   0 dirt, 18 existing material: the land, with the dirt depth (18 keeps
//     to rock where there is no dirt); 1 igneous, 2 sandstone: the land, and
//     the rock type where rock is laid; 16 water: the water depth; 17 lava:
//     the lava waiting to come out ("lavaAdd"); 20 ice: the ice depth.
// Water, lava, ice and dirt never go below zero.
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

uniform ivec2 DATA_OFFSET;
uniform ivec2 water_size;
uniform ivec2 water_offset;

uniform float CELL_SIZE;
uniform int METHOD;
uniform int OBJECT;
uniform int RANDOM_SEED;
uniform vec3 POSITION;
uniform float DELTA;
uniform float SIZE;

layout(binding = 0) uniform sampler2DRect water0;
layout(binding = 1) uniform sampler2DRect water2;
layout(binding = 2) uniform sampler2DRect water3;
layout(binding = 3) uniform sampler2DRect lava0;
layout(binding = 4) uniform sampler2DRect lava3;
layout(binding = 5) uniform sampler2DRect rock0;
layout(binding = 6) uniform sampler2DRect rock1;
layout(binding = 7) uniform sampler2DRect ice0;
layout(binding = 8) uniform sampler2DRect ice1;

layout(rgba32f, binding = 0) writeonly uniform image2DRect water0Out;
layout(rgba32f, binding = 1) writeonly uniform image2DRect water2Out;
layout(rgba32f, binding = 2) writeonly uniform image2DRect water3Out;
layout(rgba32f, binding = 3) writeonly uniform image2DRect lava3Out;
layout(rgba32f, binding = 4) writeonly uniform image2DRect rock0Out;
layout(rgba32f, binding = 5) writeonly uniform image2DRect rock1Out;
layout(rgba32f, binding = 6) writeonly uniform image2DRect ice0Out;
layout(rg32f, binding = 7) writeonly uniform image2DRect ice1Out;

const int SMOOTH = 0, LINEAR = 1, FLAT = 2, EQUALISE = 3, RANDOM = 4, CHANGE = 5, FILL = 6, AVERAGE = 7;
const int DIRT = 0, IGNEOUS = 1, SANDSTONE = 2, WATER = 16, LAVA = 17, EXISTING = 18, ICE = 20;
const float PI = 3.14159265;

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, water_size)); }

float noise(ivec2 cell) {
    uint h = uint(cell.x) * 374761393u + uint(cell.y) * 668265263u + uint(RANDOM_SEED) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h >> 8) / 16777216.0;
}

// The height of what the object changes, as the reference height and the
// neighbours' mean see it.
float surfaceOf(ivec2 cell) {
    vec4 w = texelFetch(water0, cell);
    if (OBJECT == WATER)
        return w[WATER_LAND_HEIGHT] + max(w[WATER_DEPTH], 0.0);
    if (OBJECT == ICE)
        return w[WATER_LAND_HEIGHT] + max(texelFetch(ice0, cell).x, 0.0);
    if (OBJECT == LAVA)
        return w[WATER_LAND_HEIGHT] + max(texelFetch(lava0, cell).x, 0.0) + max(texelFetch(lava3, cell).y, 0.0);
    return w[WATER_LAND_HEIGHT];
}

float towards(float from, float to, float most) { return clamp(to - from, -most, most); }

// The change of the object's quantity at a cell at distance d from the centre.
float changeAt(ivec2 cell, float d) {
    float raised = 0.5 + 0.5 * cos(PI * d / SIZE);
    float surface = surfaceOf(cell);
    switch (METHOD) {
    case SMOOTH: return DELTA * raised;
    case LINEAR: return DELTA * (1.0 - d / SIZE);
    case FLAT: return DELTA;
    case EQUALISE: return towards(surface, POSITION.y, abs(DELTA) * raised);
    case RANDOM: return DELTA * raised * noise(cell);
    case FILL: return max(towards(surface, POSITION.y, abs(DELTA) * raised), 0.0);
    case AVERAGE: {
        float sum = 0.0, count = 0.0;
        for (int i = 0; i < 4; ++i) {
            ivec2 other = cell + ivec2[4](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1))[i];
            if (inside(other)) {
                sum += surfaceOf(other);
                count += 1.0;
            }
        }
        float mean = count > 0.0 ? sum / count : surface;
        return (mean - surface) * clamp(abs(DELTA), 0.0, 1.0) * raised;
    }
    }
    return 0.0;
}

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (!inside(cell))
        return;
    vec4 w0 = texelFetch(water0, cell);
    vec4 l3 = texelFetch(lava3, cell);
    vec4 r0 = texelFetch(rock0, cell);
    vec4 i0 = texelFetch(ice0, cell);

    vec2 world = vec2(cell + water_offset) * CELL_SIZE;
    float d = distance(world, POSITION.xz);
    if (SIZE > 0.0 && d < SIZE) {
        bool rock = OBJECT == IGNEOUS || OBJECT == SANDSTONE;
        if (METHOD == CHANGE) {
            if (rock) {
                r0.z = float(OBJECT);
                r0.y = 0.0;
            } else if (OBJECT == DIRT) {
                r0.y = max(r0.y + DELTA * (0.5 + 0.5 * cos(PI * d / SIZE)), 0.0);
            }
        } else {
            float change = changeAt(cell, d);
            if (OBJECT == WATER) {
                w0[WATER_DEPTH] = max(w0[WATER_DEPTH] + change, 0.0);
            } else if (OBJECT == LAVA) {
                l3.y = max(l3.y + change, 0.0);
            } else if (OBJECT == ICE) {
                i0.x = max(i0.x + change, 0.0);
            } else if (OBJECT == DIRT || OBJECT == EXISTING || rock) {
                w0[WATER_LAND_HEIGHT] += change;
                if (OBJECT == DIRT || (OBJECT == EXISTING && r0.y > 0.0) || change < 0.0)
                    r0.y = max(r0.y + change, 0.0);
                else if (rock)
                    r0.z = float(OBJECT);
            }
            float oldTotal = texelFetch(water0, cell)[WATER_SURFACE_HEIGHT];
            w0[WATER_SURFACE_HEIGHT] = w0[WATER_LAND_HEIGHT] + max(w0[WATER_DEPTH], 0.0);
            w0[WATER_DISPLAY_HEIGHT] += w0[WATER_SURFACE_HEIGHT] - oldTotal;
        }
    }
    imageStore(water0Out, cell, w0);
    imageStore(water2Out, cell, texelFetch(water2, cell));
    imageStore(water3Out, cell, texelFetch(water3, cell));
    imageStore(lava3Out, cell, l3);
    imageStore(rock0Out, cell, r0);
    imageStore(rock1Out, cell, texelFetch(rock1, cell));
    imageStore(ice0Out, cell, i0);
    imageStore(ice1Out, cell, vec4(texelFetch(ice1, cell).xy, 0.0, 0.0));
}

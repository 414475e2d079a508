#version 450
// Water step 3 of 3: thermal erosion. Ground that stands higher above a
// neighbour than its material holds (its talus height) slumps down to it:
// each step a cell sends THERMAL_EROSION_SPEED of the excess, shared over its
// four neighbours, and the neighbour receives it as dirt (Musgrave, Kolb and
// Mace 1989; Mei, Decaudin and Hu 2007). Sender and receiver work the
// exchange out from the same values, so the land keeps its total.
#include "operations/water/common.glsl"

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(binding = 1) uniform sampler2DRect ground;  // water row 2
layout(binding = 2) uniform sampler2DRect lava;    // lava row 0
layout(binding = 3) uniform sampler2DRect rock;    // rockProperties row 0
layout(binding = 4) uniform sampler2DRect ice;     // ice row 0
layout(binding = 5) uniform sampler2DRect iceState; // ice row 1, the ice pass's own state

layout(rgba32f, binding = 0) writeonly uniform image2DRect heightsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect rockOut;

uniform float GLOBAL_RAINFALL_MODIFIER;

// Wet ground slumps sooner: saturated soil stands this much less high.
const float WET_CUTOFF_REDUCTION = 0.25;

// What slumping needs of one cell.
struct Column {
    vec4 height;
    vec4 rock;
    float wetness;
    bool held;
};

Column columnAt(ivec2 cell) {
    Column column;
    column.height = texelFetch(heights, cell);
    column.rock = texelFetch(rock, cell);
    column.wetness = clamp(texelFetch(ground, cell).y * GLOBAL_RAINFALL_MODIFIER, 0.0, 1.0);
    column.held = texelFetch(ice, cell).x > 0.0 || texelFetch(lava, cell).x > 0.0;
    return column;
}

// What the column `from` sends down to `to` this step. Loose dirt stands to
// the dirt's talus height (THERMAL_EROSION_CUTOFF under water, where it is
// washed loose); bare rock to its type's. Ice and lava hold the ground.
float slump(Column from, Column to) {
    float difference = from.height.x - to.height.x;
    if (from.held || difference <= 0.0)
        return 0.0;
    bool loose = from.rock.y > 0.0;
    float cutoff = loose ? (from.height.y > WATER_EPSILON ? THERMAL_EROSION_CUTOFF : thermalErosionCutoff(0))
                         : thermalErosionCutoff(rockTypeIndex(from.rock.z));
    float excess = difference - cutoff * (1.0 - WET_CUTOFF_REDUCTION * from.wetness);
    if (excess <= 0.0)
        return 0.0;
    // A quarter per neighbour, and never more than levels the pair.
    float sent = min(THERMAL_EROSION_SPEED * SIMULATION_SPEED, 1.0) * excess * 0.25;
    sent = loose ? min(sent, from.rock.y * 0.25) : min(sent, max(from.rock.w, 0.0) * 0.25);
    // In whole steps of the coarser float spacing of the pair, so both land
    // heights take the amount without rounding and the land keeps its total.
    float spacing = floatSpacing(2.0 * max(abs(from.height.x), abs(to.height.x)));
    return floor(sent / spacing) * spacing;
}

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    Column here = columnAt(cell);
    bool loose = here.rock.y > 0.0;

    float sent = 0.0;
    float received = 0.0;
    // Beyond the edge the rows clamp to the cell itself, which slumps nothing.
    for (int i = 0; i < 4; ++i) {
        Column there = columnAt(clampToMap(cell + NEIGHBOURS[i]));
        sent += slump(here, there);
        received += slump(there, here);
    }

    vec4 height = here.height;
    float land = height.x + received - sent;
    float dirt = here.rock.y + received - (loose ? sent : 0.0);
    float rockDepth = here.rock.w - (loose ? 0.0 : sent);
    float water = height.y;
    // The surface shown keeps what step 2 chose to show, over the moved land.
    float display = height.w + (land - height.x);
    imageStore(heightsOut, cell, vec4(land, water, land + water, display));
    imageStore(rockOut, cell, vec4(here.rock.x, max(dirt, 0.0), here.rock.z, max(rockDepth, 0.0)));
}

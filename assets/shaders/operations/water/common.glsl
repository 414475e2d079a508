// What the three water passes share: the neighbourhood, the map's edge, the
// rock types and the virtual-pipe flows.
#include "operations/water/parameters.glsl"
#include "operations/rock_types.glsl"
#include "generated/layer_layout.glsl"

// Water thinner than this carries nothing and moves nothing.
const float WATER_EPSILON = 1e-6;
// Above this speed (cells per step) water carries no more: no faster than
// the flow can move it.
const float MAX_SPEED = 1.0;
// Sediment capacity per unit of water depth, slope, speed and
// SEDIMENT_CAPACITY: a strong river (depth 1, slope 0.1, half a cell a step)
// can carry a twentieth of its depth.
const float CAPACITY_SCALE = 0.01;
// Flood flows are kept in 16-bit normalised channels, as flows / this.
const float FLOOD_FLOW_SCALE = 64.0;
// Where a river runs, flood water rises towards its share of the river by
// this part of the gap each step; elsewhere it drains away by this part.
const float FLOOD_RISE_RATE = 0.05;
const float FLOOD_RECEDE_RATE = 0.01;
// The part of a river's sediment that spills into the flood water over it
// each step.
const float FLOOD_SEDIMENT_SHARE = 0.01;
// Dry cells show their water surface this far below the land.
const float DRY_DISPLAY_DEPTH = 1.0;
// Chemical erosion works this much slower than the scouring of the flow.
const float CHEMICAL_EROSION_SCALE = 0.01;
// Only loose material this close to the sea level is worked by waves.
const float WAVE_DEPTH = 4.0;

// Flow channel i ("flows0" to "flows3") goes to neighbour i, and the primary
// flow direction names a neighbour by the same number, as the exporters read
// it: 0 (0, -1), 1 (+1, 0), 2 (0, +1), 3 (-1, 0). The neighbour receives the
// flow on its own channel i ^ 2.
const ivec2 NEIGHBOURS[4] = ivec2[4](ivec2(0, -1), ivec2(1, 0), ivec2(0, 1), ivec2(-1, 0));

ivec2 currentCell() { return ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET; }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, water_size)); }

// The layers' rows clamp to their edge: a neighbour beyond the map reads as
// the edge cell itself, so nothing drops towards the outside and nothing
// flows there.
ivec2 clampToMap(ivec2 cell) { return clamp(cell, ivec2(0), water_size - 1); }

// A group's cells with a border of one, as the passes share them: each cell
// is fetched once for the group instead of once for every neighbour that
// reads it. Cells beyond the map hold the edge cell, as the rows clamp.
const int TILE_SIDE = 10;
const int TILE_CELLS = TILE_SIDE * TILE_SIDE;
const uint GROUP_CELLS = 64u;

ivec2 tileCell(uint i) {
    ivec2 origin = ivec2(gl_WorkGroupID.xy) * 8 - 1 + DATA_OFFSET;
    return clampToMap(origin + ivec2(int(i) % TILE_SIDE, int(i) / TILE_SIDE));
}

// The tile slot of the cell at an offset from this invocation's own.
int tileIndex(ivec2 offset) {
    ivec2 at = ivec2(gl_LocalInvocationID.xy) + 1 + offset;
    return at.y * TILE_SIDE + at.x;
}

// The gap between neighbouring floats at the size of x: one unit of the
// last of the 24 significant bits, read straight off the exponent.
float floatSpacing(float x) {
    uint exponent = floatBitsToUint(max(abs(x), 1e-30)) & 0x7F800000u;
    return uintBitsToFloat(exponent - (23u << 23));
}

float sum(vec4 v) { return v.x + v.y + v.z + v.w; }

// Temperatures in 8-bit channels read as (byte - 128) x 0.5 degrees.
float celsius(float normalised) { return (normalised * 255.0 - 128.0) * 0.5; }

// The five erosion values of a rock type, in the rock types' order.
struct RockErosion {
    float regularSpeed;
    float thermalCutoff;
    float rockSpeed;
    float rockCutoff;
    float chemicalSpeed;
};

// Chosen by selects rather than by indexing an array of uniforms, which the
// compiler would build in memory for every cell.
RockErosion rockErosion(int type) {
    RockErosion values = RockErosion(DIRT_REGULAR_EROSION_SPEED, DIRT_THERMAL_EROSION_CUTOFF, DIRT_ROCK_EROSION_SPEED,
                                     DIRT_ROCK_EROSION_CUTOFF, DIRT_CHEMICAL_EROSION_SPEED);
    if (type == 1)
        values = RockErosion(SANDSTONE_REGULAR_EROSION_SPEED, SANDSTONE_THERMAL_EROSION_CUTOFF,
                             SANDSTONE_ROCK_EROSION_SPEED, SANDSTONE_ROCK_EROSION_CUTOFF,
                             SANDSTONE_CHEMICAL_EROSION_SPEED);
    if (type == 2)
        values = RockErosion(IGNEOUS_REGULAR_EROSION_SPEED, IGNEOUS_THERMAL_EROSION_CUTOFF, IGNEOUS_ROCK_EROSION_SPEED,
                             IGNEOUS_ROCK_EROSION_CUTOFF, IGNEOUS_CHEMICAL_EROSION_SPEED);
    if (type == 3)
        values = RockErosion(SLATE_REGULAR_EROSION_SPEED, SLATE_THERMAL_EROSION_CUTOFF, SLATE_ROCK_EROSION_SPEED,
                             SLATE_ROCK_EROSION_CUTOFF, SLATE_CHEMICAL_EROSION_SPEED);
    return values;
}

// The outflows of a column to its four neighbours: the virtual-pipe model
// with inertia (Mei, Decaudin and Hu 2007; Stava et al. 2008). Each step
// keeps FLOW_PERCENT of the previous flow and takes the rest from the present
// drops to the neighbours: towards each, the flow that alone would level the
// pair within one step, with ONE_DIRECTION_BIAS leaning the shares towards
// the steepest drop (0 shares them as the drops are). The flows are then scaled so a
// step never sends more than the column holds. No pipe leads off the map:
// the edge reads as the cell itself, so nothing leaves the world sideways.
vec4 pipeFlows(vec4 previous, vec4 drops, bvec4 open, float available) {
    vec4 down = max(drops, vec4(0.0));
    float total = sum(down);
    vec4 target = vec4(0.0);
    if (total > 0.0) {
        vec4 shares = down / total;
        // The square at the start value of the bias, exact and cheaper than pow.
        vec4 weighted = ONE_DIRECTION_BIAS == 1.0 ? shares * shares : pow(shares, vec4(1.0 + ONE_DIRECTION_BIAS));
        float weights = sum(weighted);
        if (weights > 0.0)
            target = weighted * (total / weights) / (2.0 * TIMESTEP);
    }
    vec4 flows = max(FLOW_PERCENT * previous + (1.0 - FLOW_PERCENT) * target, vec4(0.0));
    flows *= vec4(open);
    float sent = sum(flows) * TIMESTEP;
    if (available <= WATER_EPSILON)
        return vec4(0.0);
    if (sent > available)
        flows *= available / sent;
    return flows;
}

// The part of a column's load that goes with a volume it sends. Sender and
// receiver compute it from the same values, so what one loses the other
// gains: sediment moves with the water as donor cells, which keeps the
// carried mass exact (semi-Lagrangian advection would not).
float sentShare(float volume, float column, float sentTotal) {
    float holding = max(column, sentTotal);
    return holding > WATER_EPSILON ? volume / holding : 0.0;
}

// The water surface the terrain display draws: normal water, or flood water
// where it stands higher and floods are shown; below the land where dry.
float displayHeight(float land, float water, float floodHeight) {
    float shown = DISPLAY_FLOOD ? max(water, floodHeight) : water;
    return shown > WATER_EPSILON ? land + shown : land - DRY_DISPLAY_DEPTH;
}

// Row 0 of the water layer ("heights"), in the layout every reader uses.
vec4 heightsRow(float land, float water, float display) {
    vec4 row;
    row[WATER_LAND_HEIGHT] = land;
    row[WATER_DEPTH] = water;
    row[WATER_SURFACE_HEIGHT] = land + water;
    row[WATER_DISPLAY_HEIGHT] = display;
    return row;
}

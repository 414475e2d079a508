#version 450
// Water step 2 of 3: water, sediment and flood water move along the flows of
// step 1; rain falls, water evaporates and soaks into the ground; flowing
// water erodes the land and drops what it cannot carry.
//
// Erosion and deposition follow the sediment-capacity model (Mei, Decaudin
// and Hu 2007): water moving at speed v down a slope of sine s can carry
// C = SEDIMENT_CAPACITY x max(s, SLOPE_OFFSET) x v x min(depth,
// WATER_LOWER_LIMIT) (scaled by CAPACITY_SCALE); below C it takes up land, above C it drops the excess.
// Every exchange here moves material between land, sediment and flood
// sediment of one cell, or between cells by equal and opposite amounts, so
// land plus both sediments keeps its total.
#include "operations/water/common.glsl"

layout(binding = 0) uniform sampler2DRect heights;     // water row 0
layout(binding = 1) uniform sampler2DRect flows;       // water row 1
layout(binding = 2) uniform sampler2DRect ground;      // water row 2
layout(binding = 3) uniform sampler2DRect sediments;   // water row 3
layout(binding = 4) uniform sampler2DRect lava;        // lava row 0
layout(binding = 5) uniform sampler2DRect rock;        // rockProperties row 0
layout(binding = 6) uniform sampler2DRect temperature; // temperature row 0
layout(binding = 7) uniform sampler2DRect ice;         // ice row 0
layout(binding = 8) uniform sampler2DRect floodFlows;  // flood row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect heightsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect groundOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect sedimentsOut;
layout(rgba32f, binding = 3) writeonly uniform image2DRect rockOut;
layout(rgba32f, binding = 4) writeonly uniform image2DRect debugOut1;
layout(rgba32f, binding = 5) writeonly uniform image2DRect debugOut2;

uniform float RAIN_STRENGTH;
uniform float GLOBAL_RAINFALL_MODIFIER;

// What a cell's neighbours need of it, fetched once for the group: land,
// water, sediment and flood height; the flows, and the flood flows in their
// own units; the flood sediment and the last sediment channel; and the
// water and flood water the cell sends in a step.
shared vec4 tileColumns[TILE_CELLS];
shared vec4 tileFlows[TILE_CELLS];
shared vec4 tileFloodFlows[TILE_CELLS];
shared vec4 tileRest[TILE_CELLS];

void loadTile() {
    for (uint i = gl_LocalInvocationIndex; i < uint(TILE_CELLS); i += GROUP_CELLS) {
        ivec2 cell = tileCell(i);
        vec4 height = texelFetch(heights, cell);
        vec4 sediment = texelFetch(sediments, cell);
        vec4 outflows = texelFetch(flows, cell);
        vec4 floodOutflows = texelFetch(floodFlows, cell) * FLOOD_FLOW_SCALE;
        tileColumns[i] = vec4(height[WATER_LAND_HEIGHT], height[WATER_DEPTH], sediment[WATER_SEDIMENT],
                              sediment[WATER_FLOOD_HEIGHT]);
        tileFlows[i] = outflows;
        tileFloodFlows[i] = floodOutflows;
        tileRest[i] = vec4(sediment[WATER_FLOOD_SEDIMENT], sediment[WATER_UNUSED1], sum(outflows) * TIMESTEP,
                           sum(floodOutflows) * TIMESTEP);
    }
}

// What the cell needs of its four neighbours.
struct Neighbours {
    vec4 land;
    vec4 inflows;      // water flowing in from each
    vec4 floodInflows; // flood water flowing in from each
    vec4 water, sediment, floodHeight, floodSediment;
    vec4 sent, floodSent; // what each sends in all
};

Neighbours gather(ivec2 cell) {
    Neighbours around;
    for (int i = 0; i < 4; ++i) {
        int at = tileIndex(NEIGHBOURS[i]);
        // Nothing flows in from beyond the edge.
        float open = inside(cell + NEIGHBOURS[i]) ? 1.0 : 0.0;
        vec4 column = tileColumns[at];
        vec4 rest = tileRest[at];
        around.land[i] = column.x;
        around.water[i] = column.y;
        around.sediment[i] = column.z;
        around.floodHeight[i] = column.w;
        around.floodSediment[i] = rest.x;
        around.inflows[i] = tileFlows[at][i ^ 2] * open;
        around.floodInflows[i] = tileFloodFlows[at][i ^ 2] * open;
        around.sent[i] = rest.z * open;
        around.floodSent[i] = rest.w * open;
    }
    return around;
}

// A column's water and load after the exchange with its neighbours.
struct Moved {
    float column;
    float load;
    vec2 flux;
};

// Moves a column (water or flood water) and its load along the outflows of
// the cell and its neighbours. Also returns the net flux through the cell
// along x and y, as the pipe model defines it, for the water's speed.
Moved move(float column, float load, vec4 outflows, vec4 inflows, vec4 nextSent, vec4 nextColumns, vec4 nextLoads) {
    float sent = sum(outflows) * TIMESTEP;
    Moved moved;
    moved.column = column - sent;
    moved.load = load - load * sentShare(sent, column, sent);
    for (int i = 0; i < 4; ++i) {
        float volume = inflows[i] * TIMESTEP;
        moved.column += volume;
        moved.load += nextLoads[i] * sentShare(volume, nextColumns[i], nextSent[i]);
    }
    moved.column = max(moved.column, 0.0);
    moved.load = max(moved.load, 0.0);
    moved.flux = 0.5 * vec2(inflows[3] - outflows[3] + outflows[1] - inflows[1],
                            inflows[0] - outflows[0] + outflows[2] - inflows[2]);
    return moved;
}

// The sine of the land's slope at the cell, by central differences over the
// rows as they clamp to the map's edge.
float slopeSine(Neighbours around) {
    vec2 gradient = 0.5 * vec2(around.land[1] - around.land[3], around.land[2] - around.land[0]);
    float tangent = length(gradient);
    return tangent / sqrt(1.0 + tangent * tangent);
}

// The largest height difference to a neighbour; beyond the edge there is none.
float steepestDifference(Neighbours around, float land) {
    vec4 differences = abs(around.land - land);
    return max(max(differences.x, differences.y), max(differences.z, differences.w));
}

void main() {
    loadTile();
    barrier();
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    int at = tileIndex(ivec2(0));
    vec4 column = tileColumns[at];
    vec4 rest = tileRest[at];
    vec4 groundValues = texelFetch(ground, cell);
    vec4 rockValues = texelFetch(rock, cell);
    float lavaHeight = texelFetch(lava, cell)[LAVA_HEIGHT];
    float iceHeight = texelFetch(ice, cell)[ICE_THICKNESS];
    float degrees = celsius(texelFetch(temperature, cell)[TEMPERATURE_TEMPERATURE]);

    float land = column.x;
    float water = column.y;
    float dirt = max(rockValues[ROCK_DIRT_DEPTH], 0.0);
    RockErosion rockType = rockErosion(rockTypeIndex(rockValues[ROCK_TYPE]));
    float rockDepth = rockValues[ROCK_DEPTH];
    float groundWater = groundValues[WATER_GROUND_WATER];
    float geology = SIMULATION_SPEED;

    Neighbours around = gather(cell);
    Moved river = move(water, column.z, tileFlows[at], around.inflows, around.sent, around.water, around.sediment);
    Moved flood = move(column.w, rest.x, tileFloodFlows[at], around.floodInflows, around.floodSent,
                       around.floodHeight, around.floodSediment);
    float averageWater = 0.5 * (water + river.column);
    // In cells per step.
    float speed =
        averageWater > WATER_EPSILON ? min(length(river.flux) * TIMESTEP / averageWater, MAX_SPEED) : 0.0;
    water = river.column;
    float carried = river.load;
    float floodHeight = flood.column;
    float floodCarried = flood.load;

    // Rain, then evaporation: warm water dries faster, frozen water hardly.
    water += groundValues[WATER_ADD] * RAIN_STRENGTH * GLOBAL_RAINFALL_MODIFIER;
    float warmth = clamp((degrees + 10.0) / 30.0, 0.1, 2.0);
    float evaporated = min(water, EVAPORATION * RAINFALL_NORMALISED_TO_SIM_CONVERSION * warmth);
    water -= evaporated;

    // Soaking: the ground takes water until it holds GROUNDWATER_WATER_SOAK_LIMIT
    // above its rainfall; part of what soaks in leaves the simulation.
    float rainfall = RAINFALL_NORMALISED_TO_SIM_CONVERSION > 0.0 ? groundValues[WATER_ADD] / RAINFALL_NORMALISED_TO_SIM_CONVERSION : 0.0;
    float room = max(rainfall + GROUNDWATER_WATER_SOAK_LIMIT - groundWater, 0.0);
    float soaked = min(room, GROUNDWATER_WATER_SOAK_RATE * min(water, 1.0));
    groundWater += soaked;
    if (GROUNDWATER_WATER_SOAK_RATE > 0.0)
        water -= min(water, soaked * GROUNDWATER_WATER_SOAK_REMOVED / GROUNDWATER_WATER_SOAK_RATE);

    // Water on lava boils away.
    if (lavaHeight > 0.0) {
        evaporated += water;
        water = 0.0;
    }

    float sine = slopeSine(around);
    float capacity =
        SEDIMENT_CAPACITY * CAPACITY_SCALE * max(sine, SLOPE_OFFSET) * speed * min(water, WATER_LOWER_LIMIT);
    bool flowing = speed > RIVER_THRESHOLD;
    float eroded = 0.0;
    float deposited = 0.0;
    // Ice holds the ground; water too thin to carry anything lets its load go.
    if (iceHeight > 0.0 || water <= WATER_EPSILON) {
        deposited = carried;
    } else if (carried < capacity) {
        float rate = EROSION_AMOUNT * WATER_EROSION_MULTIPLIER * geology *
                     (flowing ? 1.0 : NON_RIVER_EROSION_MULTIPLIER);
        if (dirt > 0.0) {
            // Dirt on gentle ground holds; from a slope of 1 / modifier it goes at full speed.
            float slopeHold = clamp(max(sine, SLOPE_OFFSET) * DIRT_EROSION_SLOPE_MODIFIER, 0.0, 1.0);
            eroded = min(rate * DIRT_REGULAR_EROSION_SPEED * slopeHold * (capacity - carried), dirt);
        } else {
            eroded = rate * rockType.regularSpeed * (capacity - carried);
        }
        eroded = min(eroded, capacity - carried);
    } else {
        float rate = DEPOSIT_AMOUNT * WATER_DEPOSIT_MULTIPLIER * geology *
                     (land < 0.0 ? OCEAN_DEPOSIT_MULTIPLIER : 1.0);
        deposited = min(rate * (carried - capacity), carried - capacity);
    }

    // Flowing water dissolves bare rock into its load.
    float dissolved = 0.0;
    if (dirt <= 0.0 && iceHeight <= 0.0 && water > WATER_EPSILON)
        dissolved = rockType.chemicalSpeed * EROSION_AMOUNT * WATER_EROSION_MULTIPLIER * geology *
                    CHEMICAL_EROSION_SCALE * min(water, WATER_LOWER_LIMIT) * min(speed, 1.0);

    // Waves wear loose ground at the coast away into the sea.
    float worn = 0.0;
    if (water > WATER_EPSILON && land < 0.0 && land > -WAVE_DEPTH)
        worn = min(WAVE_EROSION * geology, max(dirt - eroded, 0.0));

    float fromDirt = dirt > 0.0 ? eroded + worn : worn;
    float fromRock = dirt > 0.0 ? dissolved : eroded + dissolved;
    carried += eroded + dissolved + worn - deposited;
    float landChange = deposited - eroded - dissolved - worn;
    dirt += deposited - fromDirt;
    rockDepth = max(rockDepth - fromRock, 0.0);

    // Bare rock weathers into dirt until the dirt is ROCK_EROSION_CUTOFF deep.
    float weathered = 0.0;
    if (dirt < rockType.rockCutoff)
        weathered = min(rockType.rockSpeed * geology, rockDepth);
    dirt += weathered;
    rockDepth -= weathered;

    // Floods: where a river runs, flood water rises towards FLOOD_HEIGHT_MULTIPLIER
    // times the river and takes a share of its sediment; elsewhere it drains
    // away, and on ground flatter than FLOOD_IDEAL_SLOPE it settles what it
    // carries, so flood plains build up towards that slope.
    if (flowing && water > WATER_EPSILON) {
        floodHeight += (water * FLOOD_HEIGHT_MULTIPLIER - floodHeight) * FLOOD_RISE_RATE;
        float spilled = carried * FLOOD_SEDIMENT_SHARE;
        carried -= spilled;
        floodCarried += spilled;
    } else {
        floodHeight -= floodHeight * FLOOD_RECEDE_RATE;
    }
    float floodDeposit = 0.0;
    float steepest = steepestDifference(around, land + landChange);
    if (floodHeight > WATER_EPSILON && steepest < FLOOD_SLOPE_DEPOSIT_LIMIT && iceHeight <= 0.0) {
        float flatness = 1.0 - pow(steepest / max(FLOOD_IDEAL_SLOPE, WATER_EPSILON), FLOOD_SLOPE_EXPONENT);
        // Water that runs on towards the sea, or is the sea (land below 0),
        // drops its flood load at the full rate; water with no way out,
        // standing in a closed basin, at the disconnected ratio. Every flow
        // direction code, 0 included, names a neighbour, so the code cannot
        // tell the two apart: the cell's own outflows do, by the test with
        // which step 1 names a direction.
        vec4 outflows = tileFlows[at];
        float largest = max(max(outflows.x, outflows.y), max(outflows.z, outflows.w));
        bool runsOn = largest > WATER_EPSILON || land < 0.0;
        float connected = runsOn ? 1.0 : OCEAN_DISCONNECTED_FLOOD_DEPOSIT_RATIO;
        floodDeposit = floodCarried * clamp(flatness, 0.0, 1.0) * FLOOD_DEPOSIT_AMOUNT *
                       FLOOD_DEPOSITION_MULTIPLIER * geology * connected;
        floodDeposit = min(floodDeposit, floodCarried);
    }
    if (floodHeight <= WATER_EPSILON)
        floodDeposit = floodCarried;
    floodCarried -= floodDeposit;
    landChange += floodDeposit;
    dirt += floodDeposit;

    // The land stands far higher than what moves in a step, so adding the
    // change rounds it; the sediment takes back exactly what the land did
    // not take, or tiny erosion would make material out of nothing.
    float newLand = land + landChange;
    // Rounded up with nothing carried to pay for it: round down instead.
    if ((newLand - land) - landChange > carried)
        newLand -= floatSpacing(newLand);
    carried -= (newLand - land) - landChange;
    land = newLand;

    imageStore(heightsOut, cell, heightsRow(land, water, displayHeight(land, water, floodHeight)));
    vec4 groundRow = groundValues;
    groundRow[WATER_GROUND_WATER] = groundWater;
    groundRow[WATER_DEBUG_OUTPUT1] = speed;
    imageStore(groundOut, cell, groundRow);
    vec4 sedimentRow;
    sedimentRow[WATER_FLOOD_SEDIMENT] = floodCarried;
    sedimentRow[WATER_SEDIMENT] = carried;
    sedimentRow[WATER_FLOOD_HEIGHT] = floodHeight;
    sedimentRow[WATER_UNUSED1] = rest.y;
    imageStore(sedimentsOut, cell, sedimentRow);
    vec4 rockRow = rockValues;
    rockRow[ROCK_DIRT_DEPTH] = dirt;
    rockRow[ROCK_DEPTH] = rockDepth;
    imageStore(rockOut, cell, rockRow);
    if (WRITE_DEBUG) {
        imageStore(debugOut1, cell, vec4(capacity, eroded, deposited, speed));
        imageStore(debugOut2, cell, vec4(floodDeposit, soaked, evaporated, sine));
    }
}

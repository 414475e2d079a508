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

// What the cell needs of its four neighbours, fetched once.
struct Neighbours {
    bool open[4];
    vec4 height[4];
    vec4 flows[4];
    vec4 sediment[4];
    vec4 floodFlows[4];
};

Neighbours gather(ivec2 cell) {
    Neighbours around;
    for (int i = 0; i < 4; ++i) {
        ivec2 next = cell + NEIGHBOURS[i];
        around.open[i] = inside(next);
        next = clampToMap(next);
        around.height[i] = texelFetch(heights, next);
        // Nothing flows in from beyond the edge.
        around.flows[i] = around.open[i] ? texelFetch(flows, next) : vec4(0.0);
        around.sediment[i] = texelFetch(sediments, next);
        around.floodFlows[i] = around.open[i] ? texelFetch(floodFlows, next) * FLOOD_FLOW_SCALE : vec4(0.0);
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
Moved move(float column, float load, vec4 outflows, vec4 nextFlows[4], float nextColumns[4], float nextLoads[4]) {
    float sent = sum(outflows) * TIMESTEP;
    Moved moved;
    moved.column = column - sent;
    moved.load = load - load * sentShare(sent, column, sent);
    vec4 inflows = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        float volume = nextFlows[i][i ^ 2] * TIMESTEP;
        inflows[i] = nextFlows[i][i ^ 2];
        moved.column += volume;
        moved.load += nextLoads[i] * sentShare(volume, nextColumns[i], sum(nextFlows[i]) * TIMESTEP);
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
    vec2 gradient = 0.5 * vec2(around.height[1].x - around.height[3].x, around.height[2].x - around.height[0].x);
    float tangent = length(gradient);
    return tangent / sqrt(1.0 + tangent * tangent);
}

// The largest height difference to a neighbour; beyond the edge there is none.
float steepestDifference(Neighbours around, float land) {
    float steepest = 0.0;
    for (int i = 0; i < 4; ++i)
        steepest = max(steepest, abs(around.height[i].x - land));
    return steepest;
}

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 height = texelFetch(heights, cell);
    vec4 groundValues = texelFetch(ground, cell);
    vec4 sediment = texelFetch(sediments, cell);
    vec4 rockValues = texelFetch(rock, cell);
    float lavaHeight = texelFetch(lava, cell).x;
    float iceHeight = texelFetch(ice, cell).x;
    float degrees = celsius(texelFetch(temperature, cell).x);

    float land = height.x;
    float water = height.y;
    float dirt = max(rockValues.y, 0.0);
    int rockType = rockTypeIndex(rockValues.z);
    float rockDepth = rockValues.w;
    float groundWater = groundValues.y;
    float geology = SIMULATION_SPEED;

    Neighbours around = gather(cell);
    float nextWater[4], nextSediment[4], nextFloodHeight[4], nextFloodSediment[4];
    for (int i = 0; i < 4; ++i) {
        nextWater[i] = around.height[i].y;
        nextSediment[i] = around.sediment[i].y;
        nextFloodHeight[i] = around.sediment[i].z;
        nextFloodSediment[i] = around.sediment[i].x;
    }
    Moved river = move(water, sediment.y, texelFetch(flows, cell), around.flows, nextWater, nextSediment);
    Moved flood = move(sediment.z, sediment.x, texelFetch(floodFlows, cell) * FLOOD_FLOW_SCALE, around.floodFlows,
                       nextFloodHeight, nextFloodSediment);
    float averageWater = 0.5 * (water + river.column);
    // In cells per step.
    float speed =
        averageWater > WATER_EPSILON ? min(length(river.flux) * TIMESTEP / averageWater, MAX_SPEED) : 0.0;
    water = river.column;
    float carried = river.load;
    float floodHeight = flood.column;
    float floodCarried = flood.load;

    // Rain, then evaporation: warm water dries faster, frozen water hardly.
    water += groundValues.z * RAIN_STRENGTH * GLOBAL_RAINFALL_MODIFIER;
    float warmth = clamp((degrees + 10.0) / 30.0, 0.1, 2.0);
    float evaporated = min(water, EVAPORATION * RAINFALL_NORMALISED_TO_SIM_CONVERSION * warmth);
    water -= evaporated;

    // Soaking: the ground takes water until it holds GROUNDWATER_WATER_SOAK_LIMIT
    // above its rainfall; part of what soaks in leaves the simulation.
    float rainfall = RAINFALL_NORMALISED_TO_SIM_CONVERSION > 0.0 ? groundValues.z / RAINFALL_NORMALISED_TO_SIM_CONVERSION : 0.0;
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
            eroded = min(rate * regularErosionSpeed(0) * slopeHold * (capacity - carried), dirt);
        } else {
            eroded = rate * regularErosionSpeed(rockType) * (capacity - carried);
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
        dissolved = chemicalErosionSpeed(rockType) * EROSION_AMOUNT * WATER_EROSION_MULTIPLIER * geology *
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
    if (dirt < rockErosionCutoff(rockType))
        weathered = min(rockErosionSpeed(rockType) * geology, rockDepth);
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
        float connected = groundValues.x > 0.0 ? 1.0 : OCEAN_DISCONNECTED_FLOOD_DEPOSIT_RATIO;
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

    imageStore(heightsOut, cell, vec4(land, water, land + water, displayHeight(land, water, floodHeight)));
    imageStore(groundOut, cell, vec4(groundValues.x, groundWater, groundValues.z, speed));
    imageStore(sedimentsOut, cell, vec4(floodCarried, carried, floodHeight, sediment.w));
    imageStore(rockOut, cell, vec4(rockValues.x, dirt, rockValues.z, rockDepth));
    if (WRITE_DEBUG) {
        imageStore(debugOut1, cell, vec4(capacity, eroded, deposited, speed));
        imageStore(debugOut2, cell, vec4(floodDeposit, soaked, evaporated, sine));
    }
}

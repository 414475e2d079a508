// One plant of a billboard chunk, read from the chunk's four data textures:
// data1 "plants" (ground height, water surface, offset x and z from the
// cell's centre in cells), data2 and data3 the kind's store (plant index,
// type, rotation, height in world units; red, green, blue), data4
// "rockProperties".
#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_store.glsl"

uniform sampler2DRect data1;
uniform ivec2 data1_size;
uniform int data1_resolution;
uniform ivec2 data1_offset;
uniform sampler2DRect data3;
uniform ivec2 data3_size;
uniform int data3_resolution;
uniform ivec2 data3_offset;

uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform vec3 eyePoint;

uniform float transitionInStart;
uniform float transitionInLength;
uniform float GLOBAL_SCALE;
uniform float WIDTH_SCALE;
uniform bool centreOnGround;

uniform bool useDrawCoordinator;
uniform sampler2D drawCoordinatorTexture;
uniform ivec2 drawCoordinatorOffset;

in vec4 kitPosition;

out PlantPoint {
    vec3 base;        // foot of the plant, relative to the camera's offset
    vec2 size;        // width and height in cells
    flat int plant;   // index into the plant records; 0 draws nothing
    float rotation;   // turn about the vertical, radians
    vec3 tint;
    float opacity;
    float seed;       // a per-plant number in [0, 1)
} point;

bool hiddenByModel(ivec2 storeCell) {
    if (!useDrawCoordinator)
        return false;
    ivec2 at = storeCell - drawCoordinatorOffset;
    ivec2 extent = textureSize(drawCoordinatorTexture, 0);
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, extent)))
        return false;
    return texelFetch(drawCoordinatorTexture, at, 0).r > 0.0;
}

// Far plants are thinned where the eye cannot count them: from thinFrom on,
// level by level (each starting where the distance doubles), only one point
// of each square of 2^level points a side stands for its square, drawn as
// the first plant of the square (its own, when it has one), widened to the
// square's plants side by side (at most across the square), so a sparse wood
// keeps its plants and a dense canopy its cover with fewer, wider cards.
// Over the last thinBand of a level the points the next one leaves out fade
// while the others grow, so nothing pops as the eye moves.
#include "meshes/biomes/thinning.glsl"

// Squares up to this many points a side are searched point by point; a
// larger one is counted on a lattice of as many points a side, each
// standing for its share, so a card costs the same at every level.
const int countedSide = 8;

// Plants in the square of `side` cells from `cell`, counted into `inner`
// over its first `innerSide` cells a side as well; `first` the offset (in
// points) of the first found. The square is searched in Z order, so its
// first quarter is searched first at every size: a square's plant is the
// one its quarter at the point had, and the card keeps its plant as the
// levels hand over. A square wider than countedSide is counted on its
// lattice of countedSide a side (each lattice point for its share of the
// square), and its plant is the first of its corner of countedSide a side:
// the plant the smaller squares at the point had, whenever that corner has
// one.
void countSquare(vec2 cell, int side, int innerSide, out int total, out int inner, out ivec2 first) {
    total = 0;
    inner = 0;
    first = ivec2(-1);
    int corner = min(side, countedSide);
    for (int i = 0; i < corner * corner; ++i) {
        ivec2 at = zOrderPoint(i);
        if (!plantStandsAt(cell + vec2(at) * fResolution))
            continue;
        total += int(side <= countedSide);
        inner += int(innerSide <= countedSide && i < innerSide * innerSide);
        if (first.x < 0)
            first = at;
    }
    if (side <= countedSide)
        return;
    int step = side / countedSide;
    for (int i = 0; i < countedSide * countedSide; ++i) {
        ivec2 at = zOrderPoint(i) * step;
        if (!plantStandsAt(cell + vec2(at) * fResolution))
            continue;
        total += step * step;
        if (innerSide > countedSide && all(lessThan(at, ivec2(innerSide))))
            inner += step * step;
        if (first.x < 0)
            first = at;
    }
}

// With squaresCounted, every square's plants and first plant were counted
// once, when the chunk's plants came (square_counts.glsl): level by level,
// the chunk's plants in each aligned square of 2^level points a side and the
// Z place of its first. The sums are exact, where countSquare estimates a
// square wider than countedSide from its lattice, and a square's plant is
// its first in Z order wherever in the square it stands.
uniform bool squaresCounted;
uniform usampler2D squareCounts;

// countSquare's answers for the square of 2^level points a side at `grid`
// (a point of its lattice), `inner` over its first 2^innerLevel a side.
void readSquare(ivec2 grid, int level, int innerLevel, out int total, out int inner, out ivec2 first) {
    uvec2 square = texelFetch(squareCounts, grid >> level, level).xy;
    total = int(square.x);
    inner = innerLevel == level ? total : int(texelFetch(squareCounts, grid >> innerLevel, innerLevel).x);
    first = square.x > 0u ? zOrderPoint(int(square.y)) - grid : ivec2(-1);
}

// A per-point number pair in [-0.5, 0.5).
vec2 squareJitter(vec2 cell) {
    return fract(sin(vec2(dot(cell, vec2(127.1, 311.7)), dot(cell, vec2(269.5, 183.3)))) * 43758.5453) - 0.5;
}

// Shrubs mirror the offset so that they do not stand in the tree of their cell.
void readPlantPoint(bool mirrorOffset) {
    vec2 local = kitPosition.xz * fResolution;
    // Sampled at the middle of the point's cell span, so no rounding moves it.
    vec2 cell = vec2(worldOffset.xz) + local + 0.5 * fResolution;
    // Plants of the point's square now and at the next level, which its card
    // stands for.
    vec2 counts = vec2(-1.0);
    float squareSide = 1.0;
    float handOver = 0.0;
    float thinnedOpacity = 1.0;
    float thinnedLevel = 0.0;
    if (thinFrom > 0.0) {
        vec4 own = texelFetch(data1, texelOf(cell, data1_resolution, data1_offset, data1_size));
        vec3 at = vec3(cameraOffset) + vec3(local.x + 0.5 * fResolution, own[PLANT_GROUND_HEIGHT], local.y + 0.5 * fResolution);
        vec2 thinning = thinningAt(length(at - eyePoint));
        int level = int(thinning.x);
        ivec2 grid = ivec2(kitPosition.xz);
        int lattice = (grid.x | grid.y) == 0 ? thinLevels : min(findLSB(grid.x | grid.y), thinLevels);
        if (lattice < level) {
            point.plant = 0;
            point.size = vec2(0.0);
            point.opacity = 0.0;
            gl_Position = vec4(vec3(cameraOffset) + vec3(local.x, 0.0, local.y), 1.0);
            return;
        }
        if (level > 0 || thinning.y > 0.0) {
            int side = 1 << level;
            bool growing = lattice > level && thinning.y > 0.0;
            int all, inner;
            ivec2 first;
            if (squaresCounted)
                readSquare(grid, growing ? level + 1 : level, level, all, inner, first);
            else
                countSquare(cell, growing ? side * 2 : side, side, all, inner, first);
            thinnedLevel = thinning.x + thinning.y;
            counts = vec2(inner, growing ? all : inner);
            squareSide = float(side);
            handOver = growing ? thinning.y : 0.0;
            if (lattice == level && level < thinLevels)
                thinnedOpacity = 1.0 - thinning.y;
            if (first.x >= 0) {
                // Moved about its square, as far as the square has grown
                // past one cell, so the cards do not stand on a lattice.
                vec2 moved = vec2(first) * fResolution +
                             squareJitter(cell) * (mix(float(side), float(2 * side), handOver) - 1.0) * fResolution;
                local += moved;
                cell += vec2(first) * fResolution;
            }
        }
    }
    vec4 ground = texelFetch(data1, texelOf(cell, data1_resolution, data1_offset, data1_size));
    ivec2 storeTexel = texelOf(cell, data2_resolution, data2_offset, data2_size);
    vec4 placed = texelFetch(data2, storeTexel);
    vec4 colour = texelFetch(data3, texelOf(cell, data3_resolution, data3_offset, data3_size));

    vec2 offset = placeInCell(ground, mirrorOffset) * fResolution;
    point.base = vec3(cameraOffset) + vec3(local.x + offset.x, ground[PLANT_GROUND_HEIGHT], local.y + offset.y);
    point.plant = int(placed[PLANTS_PLANT]);
    point.rotation = placed[PLANTS_ROTATION];
    point.tint = vec3(colour[PLANTS_RED], colour[PLANTS_GREEN], colour[PLANTS_BLUE]);
    if (thinnedLevel > 0.0 && point.tint != vec3(0.0)) {
        // A canopy of many cards shows their shaded feet between their
        // crowns; fewer, wider cards show more crown. Each level darkens the
        // card by a tenth (as the game's forests measure), through the tint,
        // which the billboard's shading takes as mix(1, 2 tint, 0.35).
        float shade = 1.0 - thinnedShading * thinnedLevel;
        point.tint = max((shade * (0.65 + 0.7 * point.tint) - 0.65) / 0.7, vec3(1e-3));
    }
    point.seed = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);

    // The placement pass sized the plant already (its record's height, the
    // global object scale and its own variation); the record gives the
    // billboard's width to that height.
    if (point.plant > 0 && point.plant < plants.length())
        point.size = vec2(plants[point.plant].width / max(plants[point.plant].height, 1e-6) * WIDTH_SCALE, 1.0) *
                     placed[PLANTS_HEIGHT];
    else
        point.size = vec2(0.0);
    if (counts.x >= 0.0) {
        // As wide as the square's plants side by side, at most the square
        // and the plant: as tall as the plant, so the canopy keeps its line.
        float across = max(point.size.x, 1e-3);
        float now = counts.x > 0.0 ? min(counts.x, 1.0 + squareSide * fResolution / across) : 0.0;
        float next = counts.y > 0.0 ? min(counts.y, 1.0 + 2.0 * squareSide * fResolution / across) : 0.0;
        float widen = mix(now, next, handOver);
        vec2 single = point.size;
        point.size *= vec2(widen, min(widen, 1.0));
        // Far out a square is deeper than a tree is tall: seen from above,
        // a card a square would show the ground between its rows. The card
        // grows upward over the square's depth as the eye sees it (three
        // times over, as a plant's picture fills about a third of its card),
        // and no more than its plants' own cards would have covered.
        vec3 toEye = eyePoint - point.base;
        float seenDepth = 3.0 * mix(squareSide, 2.0 * squareSide, handOver) * fResolution *
                          clamp(toEye.y / max(length(toEye), 1e-3), 0.0, 1.0);
        float covered = mix(counts.x, counts.y, handOver) * single.x * single.y / max(point.size.x, 1e-3);
        point.size.y = max(point.size.y, min(seenDepth, covered));
    }
    if (centreOnGround)
        point.base.y -= point.size.y * 0.5;

    float distance = length(point.base - eyePoint);
    point.opacity = clamp((transitionInStart - distance) / max(transitionInLength, 0.001), 0.0, 1.0) * thinnedOpacity;
    if (hiddenByModel(storeTexel + data2_offset))
        point.opacity = 0.0;
    gl_Position = vec4(point.base, 1.0);
}

// One plant of a billboard chunk, read from the chunk's cards (one a point,
// written when its plants changed: chunk_cards.glsl). The chunk's data2 (the
// kind's store) places the models' marks of the draw coordinator.
#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_store.glsl"
#include "meshes/biomes/plant_card.glsl"
#include "meshes/biomes/chunk_cards.glsl"

uniform ivec2 chunkPoints;  // the chunk's points a side
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform vec3 eyePoint;

uniform float transitionInStart;
uniform float transitionInLength;
uniform float GLOBAL_SCALE;
uniform float WIDTH_SCALE;
uniform bool centreOnGround;
uniform bool usingTextureAtlas;

in vec4 kitPosition;

out PlantPoint {
    vec3 base;        // foot of the plant, relative to the camera's offset
    vec2 size;        // width and height in cells
    flat int plant;   // index into the plant records; 0 draws nothing
    float rotation;   // turn about the vertical, radians
    vec3 tint;        // what the card's colour is multiplied by: its tint, shade and variation
    float opacity;
} point;

#ifdef AMONG_MODELS
// Where the kind's models drew this frame, a mark a store cell, from the
// cell at drawCoordinatorOffset on: a plant drawn as a model leaves its
// cell to it. Only the program of the chunks a model may have marked reads
// it (AMONG_MODELS): the software rasteriser runs every read for every
// point, whatever a uniform says.
uniform sampler2D drawCoordinatorTexture;
uniform ivec2 drawCoordinatorOffset;

bool hiddenByModel(ivec2 storeCell) {
    ivec2 at = storeCell - drawCoordinatorOffset;
    ivec2 extent = textureSize(drawCoordinatorTexture, 0);
    if (any(lessThan(at, ivec2(0))) || any(greaterThanEqual(at, extent)))
        return false;
    return texelFetch(drawCoordinatorTexture, at, 0).r > 0.0;
}
#endif

// Far plants are thinned where the eye cannot count them: from thinFrom on,
// level by level (each starting where the distance doubles), only one point
// of each square of 2^level points a side stands for its square, drawn as
// the square's first plant (in Z order), widened to the square's plants side
// by side (at most across the square), so a sparse wood keeps its plants
// and a dense canopy its cover with fewer, wider cards. Over the last
// thinBand of a level the points the next one leaves out fade while the
// others grow, so nothing pops as the eye moves. Every square's plants and
// first plant were counted once, when the chunk's plants came
// (square_counts.glsl): level by level, the chunk's plants in each aligned
// square of 2^level points a side and the Z place of its first.
uniform usampler2D squareCounts;

// The plants of the square of 2^level points a side at `grid` (a point of
// its lattice), `inner` over its first 2^innerLevel a side, and the offset
// (in points) of its first plant, -1 when it has none.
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

// What thinning makes of a point's card.
struct ThinnedCard {
    bool standing;    // false: a coarser level leaves the point out
    vec2 thinning;    // the level and the share of the hand-over to the next
    vec2 counts;      // plants of its square now and at the next level; -1 unthinned
    float side;       // points a side of its square
    float handOver;   // the share of the way to the next level's square
    float opacity;    // fading out when the next level leaves it out
    ivec2 first;      // the square's plant, in points from the point; -1 none
};

ThinnedCard unthinnedCard() { return ThinnedCard(true, vec2(0.0), vec2(-1.0), 1.0, 0.0, 1.0, ivec2(-1)); }

// The card of the point at `grid`, whose ground lies `distance` from the
// eye.
ThinnedCard thinnedCard(ivec2 grid, float distance) {
    ThinnedCard card = unthinnedCard();
    if (thinFrom <= 0.0)
        return card;
    card.thinning = thinningAt(distance);
    int level = int(card.thinning.x);
    int lattice = cardLattice(grid);
    card.standing = lattice >= level;
    if (!card.standing || (level == 0 && card.thinning.y <= 0.0))
        return card;
    // Growing: the point stands at the next level too, and takes over the
    // square it will stand for there.
    bool growing = lattice > level && card.thinning.y > 0.0;
    int total, inner;
    readSquare(grid, growing ? level + 1 : level, level, total, inner, card.first);
    card.counts = vec2(inner, growing ? total : inner);
    card.side = cardSquareSide(level);
    card.handOver = growing ? card.thinning.y : 0.0;
    if (lattice == level && level < thinLevels)
        card.opacity = 1.0 - card.thinning.y;
    return card;
}

// A point that draws nothing.
void leaveOut(vec2 local) {
    point.plant = 0;
    point.size = vec2(0.0);
    point.opacity = 0.0;
    gl_Position = vec4(vec3(cameraOffset) + vec3(local.x, 0.0, local.y), 1.0);
}

// The plant's card as the placement pass sized it (its record's height, the
// global object scale and its own variation): the record gives the card's
// width to that height.
vec2 plantSize(int plant, float height) {
    if (plant <= 0 || plant >= plants.length())
        return vec2(0.0);
    return vec2(plants[plant].width / max(plants[plant].height, 1e-6) * WIDTH_SCALE, 1.0) * height;
}

// A thinned card as wide as its square's plants side by side, as tall as
// the plant, so the canopy keeps its line. Far out a square is deeper than a
// tree is tall: seen from above, a card a square would show the ground
// between its rows. The card grows upward over the square's depth as the
// eye sees it (three times over, as a plant's picture fills about a third
// of its card), and no more than its plants' own cards would have covered.
vec2 squareCardSize(vec2 single, ThinnedCard card, vec3 base) {
    float across = max(single.x, 1e-3);
    float widen = mix(cardWidening(card.counts.x, card.side, fResolution, across),
                      cardWidening(card.counts.y, 2.0 * card.side, fResolution, across), card.handOver);
    vec2 size = single * vec2(widen, min(widen, 1.0));
    vec3 toEye = eyePoint - base;
    float seenDepth = 3.0 * mix(card.side, 2.0 * card.side, card.handOver) * fResolution *
                      clamp(toEye.y / max(length(toEye), 1e-3), 0.0, 1.0);
    float covered = mix(card.counts.x, card.counts.y, card.handOver) * single.x * single.y / max(size.x, 1e-3);
    size.y = max(size.y, min(seenDepth, covered));
    return size;
}

// The card of the point at `grid`, or where its square reaches past the
// chunk the nearest the chunk has, as its data textures were read there.
ChunkCard cardAt(ivec2 grid) {
    ivec2 at = clamp(grid, ivec2(0), chunkPoints - 1);
    return cards[at.y * chunkPoints.x + at.x];
}

void readPlantPoint() {
    ivec2 grid = ivec2(kitPosition.xz);
    vec2 local = kitPosition.xz * fResolution;
    vec2 cell = vec2(worldOffset.xz) + local + 0.5 * fResolution;
    ChunkCard own = cardAt(grid);
    vec3 ownCentre = vec3(cameraOffset) + vec3(local.x + 0.5 * fResolution, own.place.y, local.y + 0.5 * fResolution);
    ThinnedCard card = thinnedCard(grid, length(ownCentre - eyePoint));
    if (!card.standing) {
        leaveOut(local);
        return;
    }
    ChunkCard drawn = own;
    vec2 moved = vec2(0.0);
    if (card.first.x >= 0) {
        // Moved about its square, as far as the square has grown past one
        // cell, so the cards do not stand on a lattice.
        ivec2 first = grid + card.first;
        drawn = cardAt(first);
        moved = vec2(first - clamp(first, ivec2(0), chunkPoints - 1)) * fResolution +
                squareJitter(cell) * (mix(card.side, 2.0 * card.side, card.handOver) - 1.0) * fResolution;
        cell += vec2(card.first) * fResolution;
    }

    point.base = vec3(cameraOffset) + drawn.place.xyz + vec3(moved.x, 0.0, moved.y);
    point.plant = cardPlant(drawn);
    point.rotation = drawn.place.w;
    point.tint = cardTint(cardColour(drawn));
    if (usingTextureAtlas)
        point.tint *= cardVariation(drawn);
    point.size = plantSize(point.plant, drawn.height);
    if (card.counts.x >= 0.0)
        point.size = squareCardSize(point.size, card, point.base);
    if (centreOnGround)
        point.base.y -= point.size.y * 0.5;

    float distance = length(point.base - eyePoint);
    point.opacity = clamp((transitionInStart - distance) / max(transitionInLength, 0.001), 0.0, 1.0) * card.opacity;
#ifdef AMONG_MODELS
    if (hiddenByModel(texelOf(cell, data2_resolution, data2_offset, data2_size) + data2_offset))
        point.opacity = 0.0;
#endif
    gl_Position = vec4(point.base, 1.0);
}

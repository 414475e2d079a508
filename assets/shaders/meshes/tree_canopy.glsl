// The far forests. Where the tree cards end, the ground takes the colour of
// every tree's card drawn as placed: its trees' crowns over as much of the
// ground as their cards would hide from the eye (see TreeCanopy), lit as the
// cards light a tree, by the same sun. It comes in under the cards, whole
// where they start to fade, so the cards thin out over a canopy already
// there instead of over bare ground: no band of ground opens between them.
#include "meshes/biomes/plant_card.glsl"

uniform sampler2DRect treeCanopy;  // per square: colour times area, the cards' picture area a unit of ground
uniform bool treeCanopyShown;
uniform float treeCanopyCells;     // cells a side of a square
uniform float treeCanopyFrom;      // where it starts to come in, under the cards
uniform float treeCanopyWhole;     // where it is whole: where the cards start to fade

// Seen from afar a wood is crowns and the ground between them: a flat
// colour reads as a painted field. So the canopy is drawn as crowns, domes
// of leaves lit by the sun on their own slopes, each a few pixels across
// wherever it is: near the cards' reach a crown a cell, as the cards stand
// one tree a cell, and further out a crown for a square of cells, as the
// cards' thinning draws one wider card for a square of trees. Squares twice
// as wide take over from one another as the pixel grows, crown by crown, so
// no seam shows where the size changes. Where the wood hides less
// than the whole ground, a square keeps its crown by a number of its own
// against that share, so a wood's edge thins out crown by crown, not along
// the canopy's 8-cell squares, and the ground shows between them.
//
// How much of a wood's ground the eye sees between its trees: the cards
// face the eye, so the pictures of a square's trees hide their area on the
// ground as the eye's ray slants through them, their area over the sine of
// the eye's height above the horizon; trees standing at random hide
// 1 - exp(-that) of it, and the ground shows in the rest.

// A crown's radius in its square, before its own size: three quarters of
// the square, so that where every square keeps its crown they close over
// the ground, as the cards of a closed wood leave the eye none to see.
const float crownRadius = 0.75;
// How far a crown's slope turns its normal from its middle's: a low dome,
// its light across it about as uneven as a card's picture seen from afar.
const float crownRise = 1.0;
// A pixel's share of a crown's square: crowns about four pixels across.
const float crownPixels = 0.25;

// Three numbers in [0, 1) of a square, the same at every frame and distance.
vec3 squareNumbers(vec2 square) {
    vec3 p = fract(vec3(square.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.xxy + p.yzz) * p.zyx);
}

float pickNumber(vec2 square, float level) { return squareNumbers(square + vec2(5003.0, 7001.0) + level * 101.0).x; }

vec3 canopyLight(vec3 normal) { return cardLight(max(dot(normal, towardsSun), 0.0)); }

// The sun's share on a crown's slope at `d` (q = dot(d, d)) and on the
// slope opposite it, as the cosines canopyLight takes: the dome's normal
// there is facing * sqrt(1 - q) plus or minus crownRise * (d.x, 0, d.y), so
// both come from the same few dot products, with one inverse square root
// each instead of a normalisation of each normal.
vec2 crownSun(vec2 d, float q, vec3 facing) {
    float up = sqrt(max(1.0 - q, 0.0));
    vec3 across = crownRise * vec3(d.x, 0.0, d.y);
    float length2 = up * up + dot(across, across);
    float lean = 2.0 * up * dot(facing, across);
    float toSun = up * dot(facing, towardsSun), acrossSun = dot(across, towardsSun);
    return max(vec2(toSun + acrossSun, toSun - acrossSun) * inversesqrt(max(length2 + vec2(lean, -lean), 1e-12)), 0.0);
}

// A crown's relief: the light on its slope at `d` against the mean of that
// and the light on the opposite slope. The crowns show more of some parts of
// their domes than others (the highest crown hides its neighbours' rims),
// but as much of each side as of the other, so over any wood the relief
// comes to 1 and the crowns keep the colour the cards give the wood.
vec3 crownRelief(vec2 d, float q, vec3 facing) {
    vec2 sun = crownSun(d, q, facing);
    vec3 lit = cardLight(sun.x);
    vec3 opposite = cardLight(sun.y);
    return 2.0 * lit / max(lit + opposite, vec3(1e-3));
}

// The crown a point of the wood shows: the highest of the crowns of the
// four squares nearest it, where one is (`top` at least 0).
struct Crown {
    float top;
    vec2 slope;   // the point's place on the crown, a unit at its rim
    float spread; // dot(slope, slope)
    vec3 number;  // the crown's square's numbers
    vec2 square;
};

// The crown at a point (in squares of its crowns), where a crown stands at
// `share`. The software rasteriser runs both sides of every branch, so the
// four squares only find the highest crown; its light and its numbers apart
// from those that place it are worked out once, after them, for the one
// crown the pixel shows.
Crown crownAt(vec2 at, float share, float level) {
    vec2 first = floor(at - 0.5);
    Crown crown = Crown(-1.0, vec2(0.0), 0.0, vec3(0.0), vec2(0.0));
    for (int k = 0; k < 4; ++k) {
        vec2 square = first + vec2(k & 1, k >> 1);
        vec3 number = squareNumbers(square + level * 101.0);
        vec2 centre = square + 0.5 + (number.xy - 0.5) * 0.3;
        vec2 d = (at - centre) / (crownRadius * (0.8 + 0.4 * number.x));
        float q = dot(d, d);
        float height = sqrt(max(1.0 - q, 0.0)) + 0.3 * number.y;
        bool higher = number.z < share && q < 1.0 && height > crown.top;
        crown.top = higher ? height : crown.top;
        crown.slope = higher ? d : crown.slope;
        crown.spread = higher ? q : crown.spread;
        crown.number = higher ? number : crown.number;
        crown.square = higher ? square : crown.square;
    }
    return crown;
}

// A number in [0, 1) of the crown shown, apart from the numbers that place,
// raise and keep crowns, and -1 where none is: where the crowns of two sizes
// take over from one another, it says which size a crown's pixels show.
float pickOf(Crown crown, float level) { return crown.top < 0.0 ? -1.0 : pickNumber(crown.square, level); }

// A crown's own shade, of a number apart from its height's: the crowns on
// top are no brighter than the rest. Within 15 % either way, as the cards'
// tints and variations set neighbouring trees apart.
float shadeOf(Crown crown) { return 0.85 + 0.3 * fract(crown.number.y * 7.0 + crown.number.z * 3.0); }

// The cards' picture area a unit of ground as the eye's ray slants through it.
float hiddenArea(float area, vec3 toEye, float distanceToEye) {
    return area / max(toEye.y / max(distanceToEye, 1e-3), 0.05);
}

// The share of the squares that keep a crown for the crowns above to cover
// `cover` of the ground. The cover the crowns give at shares 0, 0.1 ... 1,
// measured over 40,000 points of the crowns as crownsAt draws them: they
// stand one a square, so they cover more than crowns standing at random
// would, and the share is read back from these.
const float crownCover[11] = float[](0.0, 0.1704, 0.3198, 0.4565, 0.5748, 0.6792, 0.7701, 0.8482, 0.9103, 0.9587,
                                     0.9979);
float crownShare(float cover) {
    float share = 1.0;
    for (int k = 10; k > 0; --k)
        if (cover < crownCover[k])
            share = (float(k - 1) + (cover - crownCover[k - 1]) / (crownCover[k] - crownCover[k - 1])) * 0.1;
    return share;
}

vec3 withTreeCanopy(vec3 ground, vec2 cells, vec3 n, vec3 toEye) {
    // Before any branch: the pixel's span in cells.
    vec2 span = fwidth(cells);
    float distanceToEye = length(toEye);
    float shown = treeCanopyShown ? smoothstep(treeCanopyFrom, treeCanopyWhole, distanceToEye) : 0.0;
    if (shown <= 0.0)
        return ground;
    vec4 canopy = texture(treeCanopy, cells / treeCanopyCells);
    vec3 leaves = canopy.rgb / max(canopy.a, 1e-3);
    vec2 cardSquares = thinningAt(distanceToEye);
    // Squares 2^level cells a side, of the sizes either side of the
    // pixel's, and never smaller than the squares the thinned cards there
    // would stand for, so the crowns are as wide as the cards they take
    // over from.
    float size = max(log2(max(max(span.x, span.y), 1e-4) / crownPixels), cardSquares.x + cardSquares.y);
    float level = floor(size);
    float cover = 1.0 - exp(-hiddenArea(canopy.a, toEye, distanceToEye));
    float share = crownShare(cover);
    // What the eye sees of a crown is its side towards the eye, as a card
    // shows a tree's side: the crown's middle faces half way between the
    // sky and the eye.
    vec3 towardsEye = toEye / max(distanceToEye, 1e-3);
    vec3 facing = normalize(towardsEye + vec3(0.0, 1.0, 0.0));
    // Lit on the whole as the cards are: each card stands in the plane of
    // the drawn view nearest the eye, facing it, whatever the slope of the
    // ground it stands on.
    vec3 litLeaves = leaves * canopyLight(towardsEye);
    // The larger crowns take over crown by crown as the way between the
    // sizes passes their numbers: a smaller crown gives way to what the
    // larger ones show there, and a larger crown whose number is passed
    // shows between the smaller ones. The crowns of either size cover
    // `cover` of the ground, and so do they all the way between: (1 - way)
    // cover of it where the smaller crowns stay, way cover^2 where they
    // give way, and way cover (1 - cover) between them. A blend of the two
    // sizes would lay the crowns of both over the ground.
    float way = size - level;
    Crown fine = crownAt(cells / exp2(level), share, level);
    Crown coarse = crownAt(cells / exp2(level + 1.0), share, level + 1.0);
    float finePick = pickOf(fine, level), coarsePick = pickOf(coarse, level + 1.0);
    bool takenOver = finePick >= 0.0 ? finePick < way : coarsePick >= 0.0 && coarsePick < way;
    Crown crown = takenOver ? coarse : fine;
    vec3 wood = crown.top < 0.0 ? ground : litLeaves * shadeOf(crown) * crownRelief(crown.slope, crown.spread, facing);
    return mix(ground, wood, shown);
}

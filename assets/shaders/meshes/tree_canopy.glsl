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

// Seen from afar a wood is crowns and the shade between them: a flat colour
// reads as a painted field. So the canopy is drawn as crowns, domes of
// leaves lit by the sun on their own slopes over the wood's shaded floor,
// each a few pixels across wherever it is: near the cards' reach a crown a
// cell, as the cards stand one tree a cell, and further out a crown for a
// square of cells, as the cards' thinning draws one wider card for a square
// of trees. Squares twice as wide take over from one another as the pixel
// grows, so no seam shows where the size changes. Where the wood hides less
// than the whole ground, a square keeps its crown by a number of its own
// against that share, so a wood's edge thins out crown by crown, not along
// the canopy's 8-cell squares, and the ground shows between them.
//
// How much of a wood's ground the eye sees between its trees: the cards
// face the eye, so the pictures of a square's trees hide their area on the
// ground as the eye's ray slants through them, their area over the sine of
// the eye's height above the horizon; trees standing at random hide
// 1 - exp(-that) of it, and the ground shows in the rest.

// A crown's radius in its square, before its own size: a little over half
// the square, as the cards of a closed wood overlap their neighbours'.
const float crownRadius = 0.62;
// A crown's radius where the wood is closed: the crowns then meet over the
// ground wherever their squares' numbers put them, as the cards of a closed
// wood leave the eye no ground to see.
const float closedRadius = 1.1;
// How high a crown's slope turns its normal from the vertical: a dome a
// little flatter than a half sphere.
const float crownRise = 2.0;
// A pixel's share of a crown's square: crowns about four pixels across.
const float crownPixels = 0.25;

// Three numbers in [0, 1) of a square, the same at every frame and distance.
vec3 squareNumbers(vec2 square) {
    vec3 p = fract(vec3(square.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.xxy + p.yzz) * p.zyx);
}

vec3 canopyLight(vec3 normal) { return cardLight(max(dot(normal, towardsSun), 0.0)); }

vec3 crownNormal(vec2 d, float q, vec3 facing) {
    return normalize(facing * sqrt(max(1.0 - q, 0.0)) + crownRise * vec3(d.x, 0.0, d.y));
}

// The light a crown takes on the mean over its dome as the eye sees it, from
// points spread evenly over its disc (three rings of four about its middle):
// the crowns are lit by their slopes against it, so that a wood's crowns keep
// the colour the cards give it. The light is linear in the sun's cosine, so
// the mean of the cosines is lit once.
vec3 meanCrownLight(vec3 facing) {
    float sun = 0.0;
    for (int ring = 0; ring < 3; ++ring) {
        float r = sqrt((float(ring) + 0.5) / 3.0);
        for (int k = 0; k < 4; ++k) {
            float angle = 1.5708 * (float(k) + 0.5 * float(ring));
            vec2 d = r * vec2(cos(angle), sin(angle));
            sun += max(dot(crownNormal(d, r * r, facing), towardsSun), 0.0);
        }
    }
    return max(cardLight(sun / 12.0), vec3(1e-3));
}

// The wood at a point (in squares of its crowns), where a crown stands at
// `share`: the highest crown of the four squares nearest it, lit on its
// slope (`leaves` are lit as the mean crown, and already divided by that
// light), or the ground between them. The software rasteriser runs both
// sides of every branch, so the four squares only find the highest crown,
// and its light is worked out once, after them.
vec3 crownsAt(vec2 at, float share, float radius, vec3 leaves, vec3 ground, vec3 facing, float level) {
    vec2 first = floor(at - 0.5);
    float top = -1.0;
    vec2 topSlope = vec2(0.0);
    float topSpread = 0.0, topShade = 0.0;
    for (int k = 0; k < 4; ++k) {
        vec2 square = first + vec2(k & 1, k >> 1);
        vec3 number = squareNumbers(square + level * 101.0);
        vec2 centre = square + 0.5 + (number.xy - 0.5) * 0.3;
        vec2 d = (at - centre) / (radius * (0.8 + 0.4 * number.x));
        float q = dot(d, d);
        float height = sqrt(max(1.0 - q, 0.0)) + 0.3 * number.y;
        bool higher = number.z < share && q < 1.0 && height > top;
        top = higher ? height : top;
        topSlope = higher ? d : topSlope;
        topSpread = higher ? q : topSpread;
        // Its own shade, of a number apart from its height's: the crowns on
        // top are no brighter than the rest.
        topShade = higher ? 0.7 + 0.6 * fract(number.y * 7.0 + number.z * 3.0) : topShade;
    }
    return top < 0.0 ? ground : leaves * topShade * canopyLight(crownNormal(topSlope, topSpread, facing));
}

// The cards' picture area a unit of ground as the eye's ray slants through it.
float hiddenArea(float area, vec3 toEye, float distanceToEye) {
    return area / max(toEye.y / max(distanceToEye, 1e-3), 0.05);
}

float crownRadiusAt(float cover) { return mix(crownRadius, closedRadius, cover * cover); }

// The share of the squares that keep a crown: crowns of their radius
// standing at random hide the ground the cards would, 1 - exp(-hidden).
float crownShare(float hidden, float cover) {
    float r = crownRadiusAt(cover);
    return min(hidden / (3.14159 * r * r), 1.0);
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
    // Squares 2^size cells a side, the two sizes either side of the pixel's,
    // and never smaller than the squares the thinned cards there would
    // stand for, so the crowns are as wide as the cards they take over from.
    float size = max(log2(max(max(span.x, span.y), 1e-4) / crownPixels), cardSquares.x + cardSquares.y);
    float level = floor(size);
    float hidden = hiddenArea(canopy.a, toEye, distanceToEye);
    float cover = 1.0 - exp(-hidden);
    float radius = crownRadiusAt(cover), share = crownShare(hidden, cover);
    // What the eye sees of a crown is its side towards the eye, as a card
    // shows a tree's side: the crown's middle faces half way between the
    // sky and the eye.
    vec3 towardsEye = toEye / max(distanceToEye, 1e-3);
    vec3 facing = normalize(towardsEye + vec3(0.0, 1.0, 0.0));
    // Lit on the whole as the cards are: a card stands upright, its
    // picture turned towards the eye about the vertical, whatever the slope
    // of the ground it stands on (straight over it, the card faces up).
    vec3 cardFacing = normalize(vec3(towardsEye.x, 1e-4, towardsEye.z));
    vec3 litLeaves = leaves * canopyLight(cardFacing) / meanCrownLight(facing);
    vec3 fine = crownsAt(cells / exp2(level), share, radius, litLeaves, ground, facing, level);
    vec3 coarse = crownsAt(cells / exp2(level + 1.0), share, radius, litLeaves, ground, facing, level + 1.0);
    return mix(ground, mix(fine, coarse, size - level), shown);
}

// The terrain's surface as the meshes draw it and the height cache answers
// it: one sample per grid point of the water layer, each point moved by its
// water offset ("Use Water Offset"), each square split along the diagonal
// its "flipTriangles" picks ("Use Triangle Switching", inverted by
// "Triangles Opposite"). Positions are in grid units of the water layer.
// Every step below is the height cache's, in the same order and precision,
// so a height found here matches the CPU's.
//
// Needs: samplers `surfaceHeights` (water row 0) and `surfaceOffsets`
// (waterOffset row 0), `water_size`, and the three switches.
#include "generated/layer_layout.glsl"

uniform bool useWaterOffset;
uniform bool useTriangleSwitching;
uniform bool trianglesOpposite;

const float SURFACE_MARGIN = 0.00025;
const ivec2 NO_SQUARE = ivec2(-25, -25);
const ivec2 SQUARE_CANDIDATES[25] = ivec2[25](
    ivec2(0, 0), ivec2(0, -1), ivec2(0, 1), ivec2(-1, 0), ivec2(1, 0), ivec2(-1, -1), ivec2(1, -1), ivec2(-1, 1),
    ivec2(1, 1), ivec2(-2, 0), ivec2(-2, -1), ivec2(-2, 1), ivec2(-2, -2), ivec2(-2, 2), ivec2(-1, -2),
    ivec2(0, -2), ivec2(1, -2), ivec2(2, -2), ivec2(2, -1), ivec2(2, 0), ivec2(2, 1), ivec2(2, 2), ivec2(1, 2),
    ivec2(0, 2), ivec2(-1, 2));

bool onGrid(ivec2 p) { return all(greaterThanEqual(p, ivec2(0))) && all(lessThan(p, water_size)); }

// Reads happen whether or not a point is on the grid, at the nearest point
// that is, and the answer is masked after: llvmpipe runs both sides of a
// branch, so a read inside one costs the same as a read outside it.
ivec2 nearestOnGrid(ivec2 p) { return clamp(p, ivec2(0), water_size - 1); }

vec2 shownOffset(vec4 texel, ivec2 p) { return useWaterOffset && onGrid(p) ? texel.xy : vec2(0.0); }

bool turnsClockwise(vec2 a, vec2 p, vec2 c) { return (p.y - a.y) * (c.x - a.x) - 0.00001 > (c.y - a.y) * (p.x - a.x); }

// The edge from u back to w crosses the ray from p towards +x.
bool crosses(vec2 u, vec2 w, vec2 p) {
    if ((u.y > p.y) == (w.y > p.y))
        return false;
    return (p.y - u.y) * (w.x - u.x) / (w.y - u.y) + u.x > p.x;
}

// Even-odd over the outline a, b, c, d (each edge from a corner back to the
// one before it); the first corner itself counts as inside. Written out
// edge by edge: arrays indexed at run time would live in slow memory.
bool quadContains(vec2 a, vec2 b, vec2 c, vec2 d, vec2 p) {
    if (p == a)
        return true;
    bool inside = crosses(a, d, p);
    inside = inside != crosses(b, a, p);
    inside = inside != crosses(c, b, p);
    inside = inside != crosses(d, c, p);
    return inside;
}

// Square k's corners as drawn (their offsets), and its flip.
void readSquare(ivec2 k, out vec2 o00, out vec2 o10, out vec2 o01, out vec2 o11, out bool flipped) {
    vec4 t00 = texelFetch(surfaceOffsets, nearestOnGrid(k));
    o00 = shownOffset(t00, k);
    o10 = shownOffset(texelFetch(surfaceOffsets, nearestOnGrid(k + ivec2(1, 0))), k + ivec2(1, 0));
    o01 = shownOffset(texelFetch(surfaceOffsets, nearestOnGrid(k + ivec2(0, 1))), k + ivec2(0, 1));
    o11 = shownOffset(texelFetch(surfaceOffsets, nearestOnGrid(k + ivec2(1, 1))), k + ivec2(1, 1));
    flipped = onGrid(k) && t00.z != 0.0;
}

// The square holding q, with its corners and flip. Past the grid's last
// square the square is taken without a test.
ivec2 findSquare(vec2 q, out vec2 o00, out vec2 o10, out vec2 o01, out vec2 o11, out bool flipped) {
    ivec2 truncated = ivec2(q);
    bvec2 past = greaterThanEqual(truncated, water_size - 1);
    bool pastLast = any(past);
    ivec2 lastSquare = ivec2(past.x ? truncated.x - 1 : truncated.x, past.y ? truncated.y - 1 : truncated.y);
    for (int i = 0; i < 25; ++i) {
        ivec2 k = pastLast ? lastSquare : truncated + SQUARE_CANDIDATES[i];
        readSquare(k, o00, o10, o01, o11, flipped);
        if (pastLast || (onGrid(k) && quadContains(o00 + vec2(-SURFACE_MARGIN, -SURFACE_MARGIN),
                                                   o10 + vec2(1.0 + SURFACE_MARGIN, -SURFACE_MARGIN),
                                                   o11 + vec2(1.0 + SURFACE_MARGIN, 1.0 + SURFACE_MARGIN),
                                                   o01 + vec2(-SURFACE_MARGIN, 1.0 + SURFACE_MARGIN), q - vec2(k))))
            return k;
    }
    // Beyond every square: its corners lie off the grid and offset nothing.
    o00 = o10 = o01 = o11 = vec2(0.0);
    flipped = false;
    return NO_SQUARE;
}

// The triangle of the drawn surface above q (clamped onto the grid): its
// three grid points and where they are drawn.
struct SurfaceTriangle {
    ivec2 square;
    vec2 q;
    ivec2 corners[3];
    vec2 at[3];
};

SurfaceTriangle surfaceTriangle(vec2 q) {
    SurfaceTriangle t;
    t.q = clamp(q, vec2(0.0), vec2(water_size - 1));
    vec2 o00, o10, o01, o11;
    bool flipped;
    t.square = findSquare(t.q, o00, o10, o01, o11, flipped);
    ivec2 c00 = t.square, c10 = t.square + ivec2(1, 0), c01 = t.square + ivec2(0, 1), c11 = t.square + ivec2(1, 1);
    vec2 a00 = vec2(c00) + o00, a10 = vec2(c10) + o10;
    vec2 a01 = vec2(c01) + o01, a11 = vec2(c11) + o11;
    if ((useTriangleSwitching && flipped) != trianglesOpposite) {
        bool first = turnsClockwise(a00, a11, t.q);
        t.corners = ivec2[3](c00, first ? c10 : c01, c11);
        t.at = vec2[3](a00, first ? a10 : a01, a11);
    } else if (turnsClockwise(a01, a10, t.q)) {
        t.corners = ivec2[3](c00, c10, c01);
        t.at = vec2[3](a00, a10, a01);
    } else {
        t.corners = ivec2[3](c10, c11, c01);
        t.at = vec2[3](a10, a11, a01);
    }
    return t;
}

float planeHeight(vec2 q, vec3 v0, vec3 v1, vec3 v2) {
    vec3 n = cross(v1 - v0, v2 - v0);
    // A square folded by its offsets has no height above q.
    if (abs(n.y) <= 1e-6 * length(n))
        return (v0.y + v1.y + v2.y) / 3.0;
    return v0.y - ((q.x - v0.x) * n.x + (q.y - v0.z) * n.z) / n.y;
}

// The land ("landHeight") and the water surface ("waterDisplayHeight") on
// the triangle above its q; a grid point off the grid reads 0.
vec4 heightsAt(ivec2 p) {
    vec4 texel = texelFetch(surfaceHeights, nearestOnGrid(p));
    return onGrid(p) ? texel : vec4(0.0);
}

vec2 heightsAbove(SurfaceTriangle t) {
    vec4 rows[3] = vec4[3](heightsAt(t.corners[0]), heightsAt(t.corners[1]), heightsAt(t.corners[2]));
    const int L = WATER_LAND_HEIGHT, W = WATER_DISPLAY_HEIGHT;
    float land = planeHeight(t.q, vec3(t.at[0].x, rows[0][L], t.at[0].y), vec3(t.at[1].x, rows[1][L], t.at[1].y),
                             vec3(t.at[2].x, rows[2][L], t.at[2].y));
    float water = planeHeight(t.q, vec3(t.at[0].x, rows[0][W], t.at[0].y), vec3(t.at[1].x, rows[1][W], t.at[1].y),
                              vec3(t.at[2].x, rows[2][W], t.at[2].y));
    return vec2(land, water);
}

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

vec2 gridOffset(ivec2 p) {
    if (!useWaterOffset || !onGrid(p))
        return vec2(0.0);
    return texelFetch(surfaceOffsets, p).xy;
}

bool squareFlipped(ivec2 p) { return onGrid(p) && texelFetch(surfaceOffsets, p).z != 0.0; }

bool risingDiagonal(ivec2 square) { return (useTriangleSwitching && squareFlipped(square)) != trianglesOpposite; }

bool turnsClockwise(vec2 a, vec2 p, vec2 c) { return (p.y - a.y) * (c.x - a.x) - 0.00001 > (c.y - a.y) * (p.x - a.x); }

bool quadContains(vec2 quad[4], vec2 p) {
    if (p == quad[0])
        return true;
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        vec2 u = quad[i];
        vec2 w = quad[(i + 3) % 4];
        if ((u.y > p.y) == (w.y > p.y))
            continue;
        float x = (p.y - u.y) * (w.x - u.x) / (w.y - u.y) + u.x;
        if (x > p.x)
            inside = !inside;
    }
    return inside;
}

// The square holding q, with its four corners' offsets (P00, P10, P01, P11).
ivec2 findSquare(vec2 q, out vec2 cornerOffsets[4]) {
    ivec2 truncated = ivec2(q);
    if (truncated.x >= water_size.x - 1 || truncated.y >= water_size.y - 1) {
        ivec2 k = ivec2(truncated.x >= water_size.x - 1 ? truncated.x - 1 : truncated.x,
                        truncated.y >= water_size.y - 1 ? truncated.y - 1 : truncated.y);
        cornerOffsets = vec2[4](gridOffset(k), gridOffset(k + ivec2(1, 0)), gridOffset(k + ivec2(0, 1)),
                                gridOffset(k + ivec2(1, 1)));
        return k;
    }
    for (int i = 0; i < 25; ++i) {
        ivec2 k = truncated + SQUARE_CANDIDATES[i];
        if (!onGrid(k))
            continue;
        cornerOffsets = vec2[4](gridOffset(k), gridOffset(k + ivec2(1, 0)), gridOffset(k + ivec2(0, 1)),
                                gridOffset(k + ivec2(1, 1)));
        vec2 outline[4] = vec2[4](cornerOffsets[0] + vec2(-SURFACE_MARGIN, -SURFACE_MARGIN),
                                  cornerOffsets[1] + vec2(1.0 + SURFACE_MARGIN, -SURFACE_MARGIN),
                                  cornerOffsets[3] + vec2(1.0 + SURFACE_MARGIN, 1.0 + SURFACE_MARGIN),
                                  cornerOffsets[2] + vec2(-SURFACE_MARGIN, 1.0 + SURFACE_MARGIN));
        if (quadContains(outline, q - vec2(k)))
            return k;
    }
    // Beyond every square: its corners lie off the grid and offset nothing.
    cornerOffsets = vec2[4](vec2(0.0), vec2(0.0), vec2(0.0), vec2(0.0));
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
    vec2 offsets[4];
    t.square = findSquare(t.q, offsets);
    ivec2 c[4] = ivec2[4](t.square, t.square + ivec2(1, 0), t.square + ivec2(0, 1), t.square + ivec2(1, 1));
    vec2 at[4];
    for (int i = 0; i < 4; ++i)
        at[i] = vec2(c[i]) + offsets[i];
    ivec3 picked;
    if (risingDiagonal(t.square))
        picked = turnsClockwise(at[0], at[3], t.q) ? ivec3(0, 1, 3) : ivec3(0, 2, 3);
    else
        picked = turnsClockwise(at[2], at[1], t.q) ? ivec3(0, 1, 2) : ivec3(1, 3, 2);
    for (int i = 0; i < 3; ++i) {
        t.corners[i] = c[picked[i]];
        t.at[i] = at[picked[i]];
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
vec2 heightsAbove(SurfaceTriangle t) {
    vec4 rows[3];
    for (int i = 0; i < 3; ++i)
        rows[i] = onGrid(t.corners[i]) ? texelFetch(surfaceHeights, t.corners[i]) : vec4(0.0);
    float land = planeHeight(t.q, vec3(t.at[0].x, rows[0].x, t.at[0].y), vec3(t.at[1].x, rows[1].x, t.at[1].y),
                             vec3(t.at[2].x, rows[2].x, t.at[2].y));
    float water = planeHeight(t.q, vec3(t.at[0].x, rows[0].w, t.at[0].y), vec3(t.at[1].x, rows[1].w, t.at[1].y),
                              vec3(t.at[2].x, rows[2].w, t.at[2].y));
    return vec2(land, water);
}

#version 450
#include "generated/layer_layout.glsl"
// One corner of one cell of an ice chunk: on the land under it, raised by
// the ice (and the water beneath it) of the cells around it that hold ice, or
// just below the land where none does. The chunk's grid and its border rule
// are the land's, so the ice meets the ground drawn under it at every size.

uniform sampler2DRect water0;        // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect waterOffset0;  // offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect ice0;          // ice row 1: sediment carried, ice depth
uniform sampler2DRect landHeight0;   // the land's heights, as the land's chunks read them
uniform int landHeight_resolution;
uniform ivec2 landHeight_offset;
uniform ivec2 water_size;
uniform float DISPLAY_THRESHOLD;

out float iceDepth;

// Ice lies a little above what it covers, so the two never fight for a pixel.
const float LIFT = 0.05;

// The water under the ice is read only where there is ice: most vertices of
// a chunk with a little snow in one corner stand on bare ground, and every
// read in this stage is paid for six times a grid point.
vec2 coverCell(ivec2 texel) {
    float depth = texelFetch(ice0, texel)[ICE_DISPLAY_THICKNESS];
    if (depth <= DISPLAY_THRESHOLD)
        return vec2(-1.0, 0.0);
    float water = max(texelFetch(water0, texel)[WATER_DEPTH], 0.0);
    return vec2(water + depth + LIFT, 1.0);
}

#define COVER_OFFSETS waterOffset0
#define COVER_SIZE water_size
#include "meshes/cover_grid.glsl"

// The land's height at a point in map cells, read as the land reads it.
float landAt(vec2 point) {
    vec2 t = cellsToTexels(point, landHeight_resolution) - vec2(landHeight_offset);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    ivec2 top = textureSize(landHeight0) - 1;
    float h00 = texelFetch(landHeight0, clamp(base, ivec2(0), top))[LAND_HEIGHT];
    // A grid point on a height texel (the usual case: the land's texels and
    // this grid share their step) needs no neighbours; the blend below would
    // give h00 exactly.
    if (f == vec2(0.0))
        return h00;
    float h10 = texelFetch(landHeight0, clamp(base + ivec2(1, 0), ivec2(0), top))[LAND_HEIGHT];
    float h01 = texelFetch(landHeight0, clamp(base + ivec2(0, 1), ivec2(0), top))[LAND_HEIGHT];
    float h11 = texelFetch(landHeight0, clamp(base + ivec2(1, 1), ivec2(0), top))[LAND_HEIGHT];
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

// Whether any of the four texels whose cover surfaceAtPoint gives a grid
// point holds ice (the same texels, the same test).
bool iceAround(vec2 point) {
    ivec2 base = ivec2(floor(cellsToTexels(point, water_resolution) - 0.5));
    ivec2 top = max(COVER_SIZE - 1, ivec2(0));
    float a = texelFetch(ice0, clamp(base, ivec2(0), top))[ICE_DISPLAY_THICKNESS];
    float b = texelFetch(ice0, clamp(base + ivec2(1, 0), ivec2(0), top))[ICE_DISPLAY_THICKNESS];
    float c = texelFetch(ice0, clamp(base + ivec2(0, 1), ivec2(0), top))[ICE_DISPLAY_THICKNESS];
    float d = texelFetch(ice0, clamp(base + ivec2(1, 1), ivec2(0), top))[ICE_DISPLAY_THICKNESS];
    return max(max(a, b), max(c, d)) > DISPLAY_THRESHOLD;
}

// The grid points of this vertex's triangle, the cell turned as
// coverGridPoint turns it, and which of them is this vertex.
int triangleOf(out ivec2 points[3]) {
    int corner = gl_VertexID % 6;
    ivec2 cell = ivec2(kitPosition.xz) - cornerOffsets[corner];
    float flip = offsetAt(vec2(worldOffset.xz) + (vec2(cell) + 0.5) * cellsPerVertex())[WATER_OFFSET_FLIP_TRIANGLES];
    bool turned = (useTriangleSwitching && flip != 0.0) != trianglesOpposite;
    int first = corner < 3 ? 0 : 3;
    for (int k = 0; k < 3; ++k) {
        points[k] = cell + cornerOffsets[first + k];
        if (turned && first + k == 2)
            points[k] = cell + ivec2(1, 1);
        if (turned && first + k == 3)
            points[k] = cell;
    }
    return corner - first;
}

void main() {
    ivec2 points[3];
    int self = triangleOf(points);
    vec2 local = vec2(points[self]) * cellsPerVertex();
    vec2 map = vec2(worldOffset.xz);
    vec2 before, after;
    if (coverEdgeNeighbours(local, before, after)) {
        float a = surfaceAtPoint(map + before), b = surfaceAtPoint(map + after);
        iceDepth = 0.5 * (a + b);
        placeCorner(local, 0.5 * (landAt(map + before) + a + landAt(map + after) + b));
        return;
    }
    float surface = surfaceAtPoint(map + local);
    // A triangle with no ice around any of its corners is below the land and
    // below the threshold all over: every fragment of it would be discarded.
    // Its three vertices agree to put it outside the view, so it is never
    // set up or rasterised. Corners halfway along a coarser neighbour take
    // their cover from elsewhere; triangles touching one are always drawn.
    if (surface < 0.0) {
        bool bare = true;
        ivec2 unused0, unused1;
        for (int k = 0; k < 3; ++k)
            if (k != self && (edgeNeighbours(points[k], unused0, unused1) ||
                              iceAround(map + vec2(points[k]) * cellsPerVertex())))
                bare = false;
        if (bare) {
            iceDepth = -1.0;
            cellPosition = vec2(0.0);
            worldPosition = vec3(0.0);
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
            return;
        }
    }
    iceDepth = surface;
    placeCorner(local, landAt(map + local) + surface);
}

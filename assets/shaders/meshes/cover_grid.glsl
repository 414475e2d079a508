// Where a grid point of a layer drawn over the land (water, ice, lava)
// stands: the land's grid, raised to the layer's surface. The grid has one
// vertex a grid point; the cells' index lists join them around the land's
// diagonals.
//
// Before including, a vertex shader defines
//   COVER_OFFSETS  the sampler of the "waterOffset" row,
//   COVER_SIZE     the size of the layer's per-cell textures, in texels,
// (and may define COVER_SCALE, the cells a vertex spans), and the function
//   vec2 coverCell(ivec2 texel)  the surface a cell gives its corners in x,
//                                and in y 1 where the cell holds the layer.

uniform mat4 kitModelViewProjection;
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform int resolution;
uniform int water_resolution;
uniform bool useWaterOffset;

in vec4 kitPosition;

#include "meshes/edge_match.glsl"
#include "generated/layer_layout.glsl"

out vec3 worldPosition;  // cells from the camera's offset, height in y
out vec2 cellPosition;   // cells from the map's first cell

// Signed scales: s > 0 is s cells a texel, s < 0 is -s texels a cell.
vec2 cellsToTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

// Programs handed "fResolution" define COVER_SCALE as it.
float cellsPerVertex() {
#ifdef COVER_SCALE
    return COVER_SCALE;
#else
    return resolution >= 0 ? float(max(resolution, 1)) : 1.0 / float(-resolution);
#endif
}

vec4 offsetAt(vec2 cells) {
    ivec2 t = ivec2(floor(cellsToTexels(cells, water_resolution)));
    if (any(lessThan(t, ivec2(0))) || any(greaterThanEqual(t, textureSize(COVER_OFFSETS))))
        return vec4(0.0);
    return texelFetch(COVER_OFFSETS, t);
}

// The mean surface of the cells around a grid point that hold the layer;
// where none does, the lowest of them, so that the layer's edge slopes down
// under the land instead of ending in a step.
float surfaceAtPoint(vec2 point) {
    ivec2 base = ivec2(floor(cellsToTexels(point, water_resolution) - 0.5));
    float sum = 0.0, count = 0.0, lowest = 1e30;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            vec2 cell = coverCell(clamp(base + ivec2(i, j), ivec2(0), max(COVER_SIZE - 1, ivec2(0))));
            if (cell.y > 0.0) {
                sum += cell.x;
                count += 1.0;
            }
            lowest = min(lowest, cell.x);
        }
    return count > 0.0 ? sum / count : lowest;
}

// The pull towards a river an offset texel holds, in cells.
vec2 offsetOf(vec4 texel) {
    return vec2(texel[WATER_OFFSET_X], texel[WATER_OFFSET_Y]);
}

// This vertex's grid point in cells from the chunk's first cell, before the
// water offset.
vec2 coverGridPoint() {
    return vec2(ivec2(kitPosition.xz)) * cellsPerVertex();
}

// The grid point's offset; between the points a border keeps, on the line
// between theirs, as its height is.
vec2 shiftAt(vec2 local) {
    ivec2 gridPoint = ivec2(round(local / cellsPerVertex()));
    ivec2 before, after;
    float towardsAfter;
    if (!edgeNeighbours(gridPoint, before, after, towardsAfter))
        return offsetOf(offsetAt(vec2(worldOffset.xz) + local));
    return mix(offsetOf(offsetAt(vec2(worldOffset.xz) + vec2(before) * cellsPerVertex())),
               offsetOf(offsetAt(vec2(worldOffset.xz) + vec2(after) * cellsPerVertex())), towardsAfter);
}

// The grid point's own number and, between the points a border keeps, the
// two kept ones beside it and how far it lies towards the second.
bool coverEdgeNeighbours(vec2 local, out vec2 before, out vec2 after, out float towardsAfter) {
    ivec2 a, b;
    bool matched = edgeNeighbours(ivec2(round(local / cellsPerVertex())), a, b, towardsAfter);
    before = vec2(a) * cellsPerVertex();
    after = vec2(b) * cellsPerVertex();
    return matched;
}

// The same for the programs that leave edgeSpans unset: the point lies
// halfway.
bool coverEdgeNeighbours(vec2 local, out vec2 before, out vec2 after) {
    float towardsAfter;
    return coverEdgeNeighbours(local, before, after, towardsAfter);
}

// Sets the outputs and the position for a grid point raised to `height`.
void placeCorner(vec2 local, float height) {
    if (useWaterOffset)
        local += shiftAt(local);
    cellPosition = vec2(worldOffset.xz) + local;
    worldPosition = vec3(cameraOffset) + vec3(local.x, height, local.y);
    gl_Position = kitModelViewProjection * vec4(worldPosition, 1.0);
}

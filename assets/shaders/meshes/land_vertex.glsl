// One corner of one cell of a land chunk. The grid gives each cell six own
// vertices, so the corner is the vertex number modulo 6 and a cell can switch
// its diagonal by moving two of them. Both land programs place their corners
// with this, so near and distant chunks meet without a seam.

#include "meshes/land_common.glsl"
#include "meshes/edge_match.glsl"

uniform mat4 kitModelViewProjection;
uniform bool useWaterOffset;
uniform bool useTriangleSwitching;
uniform bool trianglesOpposite;

in vec4 kitPosition;

out vec3 worldPosition;   // cells from the camera's offset, height in y
out vec2 localPosition;   // cells from the chunk's first cell
flat out int corner;

// The corners' offsets from their cell, (0, 0), (1, 0), (0, 1), (1, 0), (1, 1)
// and (0, 1), as bits: a constant array indexed by a value that differs
// between vertices is read one vertex at a time.
ivec2 cornerOffset(int corner) {
    return ivec2((0x1A >> corner) & 1, (0x34 >> corner) & 1);
}

void main() {
    corner = gl_VertexID % 6;
    ivec2 gridPoint = ivec2(kitPosition.xz);
    ivec2 cell = gridPoint - cornerOffset(corner);

    // The same rule as the display's height sampling: what is picked is what
    // is drawn.
    float flip = waterOffsetAt((vec2(cell) + 0.5) * fResolution)[WATER_OFFSET_FLIP_TRIANGLES];
    bool rising = (useTriangleSwitching && flip != 0.0) != trianglesOpposite;
    if (rising) {
        // Triangles (x, z)-(x+1, z)-(x+1, z+1) and (x, z)-(x+1, z+1)-(x, z+1).
        if (corner == 2) gridPoint = cell + ivec2(1, 1);
        if (corner == 3) gridPoint = cell;
    }

    vec2 local = vec2(gridPoint) * fResolution;
    float height;
    vec2 shift;
    ivec2 before, after;
    if (edgeNeighbours(gridPoint, before, after)) {
        vec2 a = vec2(before) * fResolution, b = vec2(after) * fResolution;
        height = 0.5 * (landHeightAt(a) + landHeightAt(b));
        shift = 0.5 * (offsetOf(waterOffsetAt(a)) + offsetOf(waterOffsetAt(b)));
    } else {
        height = landHeightAt(local);
        shift = offsetOf(waterOffsetAt(local));
    }
    if (useWaterOffset)
        local += shift;

    localPosition = local;
    worldPosition = vec3(cameraOffset) + vec3(local.x, height, local.y);
    gl_Position = kitModelViewProjection * vec4(worldPosition, 1.0);
}

// One grid point of a land chunk. The chunk's grid has one vertex a grid
// point, and the cells' index lists (written from the cell diagonal rule)
// join them into each cell's two triangles, so this runs once a point. Both
// land programs place their points with this, so near and distant chunks
// meet without a seam.

#include "meshes/land_common.glsl"
#include "meshes/edge_match.glsl"

uniform mat4 kitModelViewProjection;
uniform bool useWaterOffset;

in vec4 kitPosition;

out vec3 worldPosition;   // cells from the camera's offset, height in y
out vec2 localPosition;   // cells from the chunk's first cell

void main() {
    ivec2 gridPoint = ivec2(kitPosition.xz);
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

// Where the corners of a chunk's grid lie on the surface, for the layers that
// drape over the land (shader mesh, density, numbers). Their first two data
// textures are always the whole-world "water" and "waterOffset" rows, which
// start at the world's first cell.

#include "meshes/data_texel.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1;  // "water" row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect data2;  // "waterOffset": offsetX, offsetY, flipTriangles, unused
uniform int data1_resolution;

uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform int resolution;
uniform bool useWaterOffset;
uniform bool useTriangleSwitching;
uniform bool trianglesOpposite;

#include "meshes/cell_diagonal.glsl"

const ivec2 cornerOffsets[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(1, 0), ivec2(1, 1), ivec2(0, 1));

// Cells between two grid points of this chunk.
float gridSpacing() {
    return resolution > 0 ? float(resolution) : 1.0 / float(max(-resolution, 1));
}

ivec2 worldTexel(vec2 worldCell, ivec2 size) {
    return rowTexel(worldCell, data1_resolution, ivec2(0), size);
}

vec4 waterAt(vec2 worldCell) {
    return texelFetch(data1, worldTexel(worldCell, textureSize(data1)));
}

vec4 waterOffsetAt(vec2 worldCell) {
    return texelFetch(data2, worldTexel(worldCell, textureSize(data2)));
}

// The grid point a corner of the six-vertex grid stands for once its cell
// has taken its diagonal, in cells from the chunk's first cell. The rule is
// the land's, so these layers lie exactly on the drawn ground.
vec2 switchedCorner(vec3 position, int vertexId) {
    int corner = vertexId % 6;
    ivec2 gridPoint = ivec2(position.xz);
    ivec2 cell = gridPoint - cornerOffsets[corner];
    float spacing = gridSpacing();
    if (cellRises(data2, vec2(worldOffset.xz) + (vec2(cell) + 0.5) * spacing, data1_resolution, ivec2(0))) {
        if (corner == 2) gridPoint = cell + ivec2(1, 1);
        if (corner == 3) gridPoint = cell;
    }
    return vec2(gridPoint) * spacing;
}

// A grid point moved sideways by its water offset, as the land moves it.
vec2 offsetPoint(vec2 local) {
    if (!useWaterOffset)
        return local;
    vec4 offset = waterOffsetAt(vec2(worldOffset.xz) + local);
    return local + vec2(offset[WATER_OFFSET_X], offset[WATER_OFFSET_Y]);
}

#version 450
// The index lists of the chunks an indexed-grid layer draws this frame: six
// indices a cell, its two triangles wound as the six-vertex grid winds them,
// around the diagonal the cell takes. One work group layer a chunk; each
// chunk's list starts at its own place in the layer's index buffer.
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

uniform sampler2DRect offsets;  // the "waterOffset" row: offsetX, offsetY, flipTriangles, unused
uniform int offsets_resolution;
uniform ivec2 offsets_offset;
uniform bool useTriangleSwitching;
uniform bool trianglesOpposite;
// Cells across a strip: a list runs down strips of this many cells, row by
// row within each, so that the vertices a row shares with the next are
// still held for reuse when the next row comes (see CellDiagonals).
uniform int stripCells;

#include "meshes/cell_diagonal.glsl"

struct Chunk {
    ivec2 worldOffset;    // the chunk's first grid point, in world cells
    ivec2 gridSize;       // grid points a side
    float cellsPerPoint;  // world cells between two grid points
    uint firstIndex;      // where its list starts in the index buffer
};

layout(std430, binding = 0) readonly buffer Chunks {
    Chunk chunks[];
};

layout(std430, binding = 1) writeonly buffer Indices {
    uint indices[];
};

void main() {
    Chunk chunk = chunks[gl_WorkGroupID.z];
    ivec2 cells = chunk.gridSize - 1;
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, cells)))
        return;
    vec2 centre = vec2(chunk.worldOffset) + (vec2(cell) + 0.5) * chunk.cellsPerPoint;
    bool rises = cellRises(offsets, centre, offsets_resolution, offsets_offset);
    // Grid points run x inner, z outer: g is the cell's (x, z) point, a the
    // one below it at (x, z+1).
    uint g = uint(cell.y * chunk.gridSize.x + cell.x), a = g + uint(chunk.gridSize.x);
    int stripStart = cell.x - cell.x % stripCells;
    int stripWidth = min(stripCells, cells.x - stripStart);
    uint at = chunk.firstIndex + 6u * uint(stripStart * cells.y + cell.y * stripWidth + cell.x - stripStart);
    // Built: (x, z)-(x+1, z)-(x, z+1) and (x+1, z)-(x+1, z+1)-(x, z+1).
    // Rising: (x, z)-(x+1, z)-(x+1, z+1) and (x, z)-(x+1, z+1)-(x, z+1).
    indices[at + 0u] = g;
    indices[at + 1u] = g + 1u;
    indices[at + 2u] = rises ? a + 1u : a;
    indices[at + 3u] = rises ? g : g + 1u;
    indices[at + 4u] = a + 1u;
    indices[at + 5u] = a;
}

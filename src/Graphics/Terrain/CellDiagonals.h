#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include "Platform/Kit/gl/Batch.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Graphics::Terrain {

class Mesh;

// The index lists of an indexed-grid layer's chunks: one vertex a grid point,
// six indices a cell around the diagonal the cell takes this frame
// (meshes/cell_diagonal.glsl), so each grid point's vertex work runs once
// instead of once for every cell corner it stands at. The lists are written
// on the GPU by meshes/cell_diagonals.glsl, every chunk a layer draws in one
// dispatch, into one index buffer of the layer's own: a buffer the frame
// already drew from, written again, would make a software renderer draw out
// what it holds of the frame first. Render thread only.
class CellDiagonals {
public:
    CellDiagonals() = default;
    ~CellDiagonals();
    CellDiagonals(const CellDiagonals&) = delete;
    CellDiagonals& operator=(const CellDiagonals&) = delete;

    // Writes the lists of these chunks, each reading the diagonal marks of
    // its own `waterOffsetSlot` data texture; the lists of chunks not among
    // them are dropped. Chunks without that texture get no list.
    void build(const std::vector<const Mesh*>& meshes, int waterOffsetSlot);
    // Draws the mesh's cells with the batch made of its pool's indexed grid:
    // the rows of cells from `firstRow`, `rowCount` of them (every row when
    // negative). A mesh drawn on its own, outside a layer's draw, has its list
    // written first.
    void drawCells(const Mesh& mesh, Kit::gl::Batch& batch, int firstRow = 0, int rowCount = -1);
    // The first index of the mesh's list, or -1 when it has none.
    int64_t firstIndexOf(const Mesh& mesh) const;
    // A list runs down strips of this many cells (the last may be narrower),
    // row by row within each. The renderer keeps the vertices of recent
    // indices for reuse only over a short run of indices; within a strip the
    // grid points a row shares with the next are still held when the next
    // row comes, where rows as wide as a large chunk would have lost them.
    static constexpr int stripCells = 16;
    // Indices of a mesh's list, six a cell.
    static int64_t indexCount(glm::ivec2 gridSize);
    // The index buffer the lists are in (0 before the first build).
    unsigned indexBuffer() const { return indices; }
    // Indices the buffer holds.
    int64_t capacity() const { return indexCapacity; }

private:
    struct Placed {
        const Mesh* mesh;
        int64_t firstIndex;
    };
    struct Entry;
    void reserve(int64_t count);
    void dispatch(const DataTexture& offsets, const std::vector<Entry>& entries, glm::ivec2 largestGrid);

    unsigned indices = 0;
    unsigned table = 0;
    int64_t indexCapacity = 0;
    std::vector<Placed> placed;
};

} // namespace Graphics::Terrain

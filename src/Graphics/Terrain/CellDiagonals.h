#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include "Platform/Kit/gl/Batch.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics::Terrain {

class Mesh;

// The index lists of indexed-grid chunks: one vertex a grid point, six
// indices a cell around the diagonal the cell takes (meshes/cell_diagonal.glsl),
// so each grid point's vertex work runs once instead of once for every cell
// corner it stands at. The lists are written on the GPU by
// meshes/cell_diagonals.glsl, every list in one dispatch, into one index
// buffer: a buffer the frame already drew from, written again, would make a
// software renderer draw out what it holds of the frame first.
//
// A list depends only on the chunk's grid (where it starts, its grid points,
// cells a point) and on the diagonal marks it reads, not on the layer: the
// land, water, ice and lava chunks of one node share one list. The display
// builds the lists of every layer it draws once a frame, before the frame's
// clear, because the barrier that makes them readable waits on a software
// renderer for everything drawn so far: inside the layers' draws it would
// stop the drawing thread until the layers before had been shaded. When
// neither the chunks, the diagonal switches nor the marks (the water offset
// pass has not run, the row is the same texture) changed since the last
// build, nothing is written and there is no barrier at all. Render thread
// only.
class CellDiagonals {
public:
    CellDiagonals() = default;
    ~CellDiagonals();
    CellDiagonals(const CellDiagonals&) = delete;
    CellDiagonals& operator=(const CellDiagonals&) = delete;

    // Makes sure every one of these meshes has a list that follows the marks
    // of its own `waterOffsetSlot` data texture, and lets go of the lists of
    // meshes not among them. While the stamp below holds, the lists held
    // keep their places and only the missing ones are written, after the
    // last; when they do not fit, or the stamp moved, every list is written
    // anew in one dispatch (into a larger buffer when it must grow). Does
    // nothing when none is missing. Meshes without that texture get no list.
    // Returns whether it wrote lists.
    bool build(const std::vector<const Mesh*>& meshes);
    // Builds, before any of them draws, the lists of the meshes a layer is
    // about to draw, each in the lists its mesh points to.
    static void prepare(const std::vector<const Mesh*>& meshes);
    // Draws the mesh's cells with the batch made of its pool's indexed grid:
    // the rows of cells from `firstRow`, `rowCount` of them (every row when
    // negative). A mesh whose list is missing or out of date (drawn on its
    // own, outside the display's frame) has it written first, added to the
    // lists held: those of the chunks drawn before it in the frame stay where
    // they are, so that their layers do not have theirs written again.
    void drawCells(const Mesh& mesh, Kit::gl::Batch& batch, int firstRow = 0, int rowCount = -1);
    // A run of a mesh's list: `count` indices from the list's own index
    // `first`.
    struct Range {
        int64_t first = 0;
        int32_t count = 0;
        bool operator==(const Range&) const = default;
    };
    // The runs of a list of a grid of `gridSize` points that hold the cells
    // `keeps` keeps and as few others as the strips allow: it is asked about
    // each row of each strip, with the first and last cell (column, row) of
    // that row of the strip, and the rows it keeps in a strip make one run
    // each stretch. A layer whose cells show only here and there draws
    // these instead of the whole list, so that the grid points of the cells
    // it would drop are never placed.
    template <typename Keeps>
    static std::vector<Range> rangesWhere(glm::ivec2 gridSize, Keeps&& keeps);
    // Draws those runs of the mesh's list in one call, its list written first
    // as drawCells writes it.
    void drawRanges(const Mesh& mesh, Kit::gl::Batch& batch, const std::vector<Range>& ranges);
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
    // Lists held, one a distinct grid.
    size_t listCount() const { return placed.size(); }
    // How many times lists were written (each time one barrier), and how
    // many lists in all.
    uint64_t buildCount() const { return builds; }
    uint64_t listWrites() const { return written; }

private:
    // What a list is made from, bar the switches and the pass's runs.
    struct Grid {
        const void* marks = nullptr;
        std::weak_ptr<Kit::gl::Texture2d> marksAlive;
        int marksResolution = 0;
        glm::ivec2 marksOffset{0};
        glm::ivec2 worldOffset{0};
        glm::ivec2 gridSize{0};
        float cellsPerPoint = 0.0f;
        bool same(const Grid& other) const;
    };
    struct Placed {
        Grid grid;
        int64_t firstIndex;
    };
    // The state of the world and settings the lists were written under.
    struct Stamp {
        uint64_t offsetPassRuns = 0;
        bool useTriangleSwitching = false;
        bool trianglesOpposite = false;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry;
    static bool gridOf(const Mesh& mesh, Grid& grid);
    // The mesh's list, written first when missing or out of date; -1 when
    // it has none.
    int64_t listOf(const Mesh& mesh);
    static Stamp currentStamp();
    const Placed* find(const Grid& grid) const;
    // `keepHeld`: the lists held stay too, whether or not their meshes are
    // among these (a mesh drawn on its own in the middle of a frame).
    bool update(const std::vector<const Mesh*>& meshes, bool keepHeld);
    // Writes these lists where they are placed, then makes them readable as
    // indices.
    void write(const std::vector<Placed>& lists);
    void reserve(int64_t count);
    void dispatch(const DataTexture& offsets, const std::vector<Entry>& entries, glm::ivec2 largestGrid);

    unsigned indices = 0;
    unsigned table = 0;
    int64_t indexCapacity = 0;
    // Indices up to the end of the last list written since the buffer was
    // last written whole: where a missing list goes.
    int64_t used = 0;
    std::vector<Placed> placed;
    Stamp stamp;
    uint64_t builds = 0;
    uint64_t written = 0;
};

template <typename Keeps>
std::vector<CellDiagonals::Range> CellDiagonals::rangesWhere(glm::ivec2 gridSize, Keeps&& keeps) {
    std::vector<Range> ranges;
    const glm::ivec2 cells = glm::max(gridSize - 1, glm::ivec2(0));
    for (int start = 0; start < cells.x; start += stripCells) {
        const int width = std::min(stripCells, cells.x - start);
        const int64_t strip = 6 * int64_t(start) * cells.y;
        const int64_t row = 6 * int64_t(width);
        for (int y = 0; y < cells.y; ++y) {
            if (!keeps(glm::ivec2(start, y), glm::ivec2(start + width - 1, y)))
                continue;
            // The row goes on the run of the row before when that was kept.
            if (!ranges.empty() && ranges.back().first + ranges.back().count == strip + row * y)
                ranges.back().count += int32_t(row);
            else
                ranges.push_back({strip + row * y, int32_t(row)});
        }
    }
    return ranges;
}

} // namespace Graphics::Terrain

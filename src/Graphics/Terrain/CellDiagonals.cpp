#include "Graphics/Terrain/CellDiagonals.h"

#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/OffsetRowWrites.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Tools/DisplaySettings.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Graphics::Terrain {

namespace {

// The storage bindings and the texture unit the program uses; all are put
// back as they were.
constexpr GLuint tableBinding = 0;
constexpr GLuint indexBinding = 1;
constexpr GLuint offsetsUnit = 0;
constexpr GLuint groupSide = 8;

const char* const programName = "meshes/cell_diagonals.glsl";

} // namespace

// One row of the program's chunk table (std430: 24 bytes).
struct CellDiagonals::Entry {
    glm::ivec2 worldOffset;
    glm::ivec2 gridSize;
    float cellsPerPoint;
    uint32_t firstIndex;
};
static_assert(sizeof(glm::ivec2) == 8 && sizeof(float) == 4, "the chunk table is packed as the program reads it");

CellDiagonals::~CellDiagonals() {
    if (indices)
        glDeleteBuffers(1, &indices);
    if (table)
        glDeleteBuffers(1, &table);
}

int64_t CellDiagonals::indexCount(glm::ivec2 gridSize) {
    const glm::ivec2 cells = glm::max(gridSize - 1, glm::ivec2(0));
    return 6 * int64_t(cells.x) * int64_t(cells.y);
}

bool CellDiagonals::Grid::same(const Grid& other) const {
    // The cheap comparisons first: every chunk normally reads the one row.
    return worldOffset == other.worldOffset && gridSize == other.gridSize && cellsPerPoint == other.cellsPerPoint &&
           marks == other.marks && marksResolution == other.marksResolution && marksOffset == other.marksOffset &&
           !marksAlive.expired() && !other.marksAlive.expired();
}

bool CellDiagonals::gridOf(const Mesh& mesh, Grid& grid) {
    if (mesh.waterOffsetSlot < 0 || size_t(mesh.waterOffsetSlot) >= mesh.dataTextures.size())
        return false;
    const DataTexture& offsets = mesh.dataTextures[size_t(mesh.waterOffsetSlot)];
    if (!offsets.texture || indexCount(mesh.size) == 0)
        return false;
    // The texture itself, not its name: a new world's row may be given a
    // name the old one's had. While the old texture lives, no other can
    // stand at its address.
    grid.marks = offsets.texture.get();
    grid.marksAlive = offsets.texture;
    grid.marksResolution = offsets.resolution;
    grid.marksOffset = offsets.offset;
    grid.worldOffset = {mesh.chunkPosition.x, mesh.chunkPosition.z};
    grid.gridSize = mesh.size;
    grid.cellsPerPoint = fractionalResolution(mesh.resolution);
    return true;
}

CellDiagonals::Stamp CellDiagonals::currentStamp() {
    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    return {offsetRowWrites(), settings.useTriangleSwitching.load(),
            settings.trianglesOpposite.load()};
}

const CellDiagonals::Placed* CellDiagonals::find(const Grid& grid) const {
    for (const auto& entry : placed)
        if (entry.grid.same(grid))
            return &entry;
    return nullptr;
}

int64_t CellDiagonals::firstIndexOf(const Mesh& mesh) const {
    Grid grid;
    if (!gridOf(mesh, grid))
        return -1;
    const Placed* found = find(grid);
    return found ? found->firstIndex : -1;
}

void CellDiagonals::prepare(const std::vector<const Mesh*>& meshes) {
    // Meshes of one layer normally share one object; each is built once.
    std::vector<CellDiagonals*> seen;
    for (const Mesh* mesh : meshes) {
        CellDiagonals* lists = mesh ? mesh->cellDiagonals.get() : nullptr;
        if (!lists || std::find(seen.begin(), seen.end(), lists) != seen.end())
            continue;
        seen.push_back(lists);
        std::vector<const Mesh*> own;
        for (const Mesh* other : meshes)
            if (other && other->cellDiagonals.get() == lists)
                own.push_back(other);
        lists->build(own);
    }
}

int64_t CellDiagonals::listOf(const Mesh& mesh) {
    const int64_t first = firstIndexOf(mesh);
    if (first >= 0 && stamp == currentStamp())
        return first;
    update({&mesh}, true);
    return firstIndexOf(mesh);
}

void CellDiagonals::drawRanges(const Mesh& mesh, Kit::gl::Batch& batch, const std::vector<Range>& ranges) {
    if (ranges.empty())
        return;
    const int64_t first = listOf(mesh);
    if (first < 0)
        return;
    std::vector<int64_t> firsts;
    std::vector<int32_t> counts;
    firsts.reserve(ranges.size());
    counts.reserve(ranges.size());
    for (const Range& range : ranges) {
        firsts.push_back(first + range.first);
        counts.push_back(range.count);
    }
    glVertexArrayElementBuffer(batch.getVao(), indices);
    batch.drawRanges(firsts, counts);
}

void CellDiagonals::drawCells(const Mesh& mesh, Kit::gl::Batch& batch, int firstRow, int rowCount) {
    const int64_t first = listOf(mesh);
    if (first < 0)
        return;
    const glm::ivec2 cells = glm::max(mesh.size - 1, glm::ivec2(0));
    const int from = std::clamp(firstRow, 0, cells.y);
    const int count = rowCount < 0 ? cells.y - from : std::clamp(rowCount, 0, cells.y - from);
    if (count == 0)
        return;
    // The element buffer is the vertex array's own state; the lists' buffer
    // may have been made anew since the last draw.
    glVertexArrayElementBuffer(batch.getVao(), indices);
    if (count == cells.y) {
        batch.draw(int32_t(first), int32_t(indexCount(mesh.size)));
        return;
    }
    // A span of rows is a span of each strip.
    for (int start = 0; start < cells.x; start += stripCells) {
        const int width = std::min(stripCells, cells.x - start);
        const int64_t strip = first + 6 * int64_t(start) * cells.y;
        batch.draw(int32_t(strip + 6 * int64_t(from) * width), int32_t(6 * int64_t(count) * width));
    }
}

void CellDiagonals::reserve(int64_t count) {
    if (count <= indexCapacity && indices)
        return;
    // Grown with room to spare, so that a few more chunks next frame do not
    // make another buffer.
    const int64_t grown = std::max<int64_t>(count + count / 2, 1024);
    if (indices)
        glDeleteBuffers(1, &indices);
    glCreateBuffers(1, &indices);
    glNamedBufferStorage(indices, GLsizeiptr(grown * int64_t(sizeof(uint32_t))), nullptr, 0);
    indexCapacity = grown;
}

bool CellDiagonals::build(const std::vector<const Mesh*>& meshes) { return update(meshes, false); }

bool CellDiagonals::update(const std::vector<const Mesh*>& meshes, bool keepHeld) {
    const Stamp now = currentStamp();
    // Chunks of one grid in several layers share its list.
    std::vector<Grid> wanted;
    wanted.reserve(meshes.size());
    for (const Mesh* mesh : meshes) {
        Grid grid;
        if (!mesh || !gridOf(*mesh, grid))
            continue;
        if (std::none_of(wanted.begin(), wanted.end(), [&](const Grid& other) { return other.same(grid); }))
            wanted.push_back(std::move(grid));
    }

    // The lists that are to be held afterwards besides the wanted ones.
    std::vector<Placed> held;
    if (keepHeld)
        for (const auto& entry : placed)
            if (!entry.grid.marksAlive.expired())
                held.push_back(entry);

    std::vector<Grid> fresh;
    if (now == stamp) {
        std::vector<Grid> missing;
        for (auto& grid : wanted) {
            const Placed* found = find(grid);
            if (!found)
                missing.push_back(std::move(grid));
            else if (!keepHeld)
                held.push_back(*found);
        }
        if (missing.empty()) {
            placed = std::move(held);
            return false;
        }
        int64_t end = used;
        std::vector<Placed> added;
        for (auto& grid : missing) {
            const int64_t count = indexCount(grid.gridSize);
            added.push_back({std::move(grid), end});
            end += count;
        }
        if (indices && end <= indexCapacity) {
            // The lists already written stay where the chunks drawn so far
            // found them; only the missing ones are written.
            write(added);
            used = end;
            placed = std::move(held);
            placed.insert(placed.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            return true;
        }
        for (auto& entry : held)
            fresh.push_back(std::move(entry.grid));
        for (auto& entry : added)
            fresh.push_back(std::move(entry.grid));
    } else {
        for (auto& entry : held)
            fresh.push_back(std::move(entry.grid));
        for (auto& grid : wanted)
            if (std::none_of(fresh.begin(), fresh.end(), [&](const Grid& other) { return other.same(grid); }))
                fresh.push_back(std::move(grid));
    }

    // Every list anew, from the start of the buffer.
    stamp = now;
    placed.clear();
    int64_t total = 0;
    for (auto& grid : fresh) {
        const int64_t count = indexCount(grid.gridSize);
        placed.push_back({std::move(grid), total});
        total += count;
    }
    used = total;
    if (placed.empty())
        return false;
    reserve(total);
    write(placed);
    return true;
}

void CellDiagonals::write(const std::vector<Placed>& lists) {
    // Lists reading the same marks go in one dispatch; every layer's chunks
    // normally read the one whole-world row.
    std::vector<bool> done(lists.size(), false);
    for (size_t i = 0; i < lists.size(); ++i) {
        if (done[i])
            continue;
        DataTexture offsets;
        offsets.texture = lists[i].grid.marksAlive.lock();
        offsets.resolution = lists[i].grid.marksResolution;
        offsets.offset = lists[i].grid.marksOffset;
        std::vector<Entry> group;
        glm::ivec2 largest(0);
        for (size_t j = i; j < lists.size(); ++j) {
            const Grid& grid = lists[j].grid;
            if (done[j] || grid.marks != lists[i].grid.marks || grid.marksResolution != offsets.resolution ||
                grid.marksOffset != offsets.offset)
                continue;
            done[j] = true;
            group.push_back({grid.worldOffset, grid.gridSize, grid.cellsPerPoint, uint32_t(lists[j].firstIndex)});
            largest = glm::max(largest, grid.gridSize);
        }
        if (offsets.texture)
            dispatch(offsets, group, largest);
    }
    // The lists are read only as the draws' indices (never as commands or
    // by shaders), and the barrier for that use is all they need. On a
    // software renderer it waits for everything issued so far, which is why
    // the display writes them before the frame's clear.
    glMemoryBarrier(GL_ELEMENT_ARRAY_BARRIER_BIT);
    ++builds;
    written += lists.size();
}

void CellDiagonals::dispatch(const DataTexture& offsets, const std::vector<Entry>& entries, glm::ivec2 largestGrid) {
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return;
    if (!table)
        glCreateBuffers(1, &table);
    glNamedBufferData(table, GLsizeiptr(entries.size() * sizeof(Entry)), entries.data(), GL_STREAM_DRAW);

    GLint previousTexture = 0, previousUnit = 0, previousSampler = 0, previousTable = 0, previousIndices = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + offsetsUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previousTexture);
    // A sampler object left on the unit would stand in for the texture's
    // own state; the marks are read bare.
    glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler);
    glBindSampler(offsetsUnit, 0);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, tableBinding, &previousTable);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, indexBinding, &previousIndices);

    program->uniform("offsets", int(offsetsUnit));
    program->uniform("offsets_resolution", int(offsets.resolution));
    program->uniform("offsets_offset", offsets.offset);
    program->uniform("stripCells", stripCells);
    setDisplaySwitches(*program);
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindTexture(offsets.texture->getTarget(), offsets.texture->getId());
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tableBinding, table);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, indexBinding, indices);
        const glm::ivec2 cells = glm::max(largestGrid - 1, glm::ivec2(1));
        glDispatchCompute(GLuint((cells.x + int(groupSide) - 1) / int(groupSide)),
                          GLuint((cells.y + int(groupSide) - 1) / int(groupSide)), GLuint(entries.size()));
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, tableBinding, GLuint(previousTable));
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, indexBinding, GLuint(previousIndices));
    glBindTexture(GL_TEXTURE_RECTANGLE, GLuint(previousTexture));
    glBindSampler(offsetsUnit, GLuint(previousSampler));
    glActiveTexture(GLenum(previousUnit));
}

} // namespace Graphics::Terrain

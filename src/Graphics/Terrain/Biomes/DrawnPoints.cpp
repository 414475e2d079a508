#include "Graphics/Terrain/Biomes/DrawnPoints.h"

#include "Graphics/Terrain/IndexOrdering.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Graphics::Terrain::Biomes {

namespace {

// The height between the eye and the chunk's ground, from how far the
// display measured the chunk's box (heights included) and how far its
// square lies across the ground; less the slack, for ground the box may not
// hold (a surface above the land). A distance past any the display measures
// tells nothing.
float heightAbove(const DrawnPoints::Chunk& chunk, glm::vec2 eye) {
    const float box = chunk.measuredDistance;
    if (box <= 0.0f || box >= DrawnPoints::unmeasuredDistance)
        return 0.0f;
    const glm::vec2 extent = glm::vec2(chunk.size) * chunk.cell;
    const glm::vec2 across = eye - glm::clamp(eye, glm::vec2(0.0f), extent);
    return std::max(std::sqrt(std::max(box * box - glm::dot(across, across), 0.0f)) - DrawnPoints::slack, 0.0f);
}

} // namespace

int32_t DrawnPoints::thinningLevel(const Thinning& thinning, float distance) {
    if (thinning.from <= 0.0f || distance < thinning.from)
        return 0;
    const float level = 1.0f + std::log2(distance / thinning.from);
    return std::min(int32_t(std::floor(level)), thinning.levels);
}

bool DrawnPoints::takeOrder(const std::vector<uint16_t>& indices) {
    if (indices == order)
        return false;
    order = indices;
    orderChanged = true;
    return true;
}

bool DrawnPoints::keepInReachOfLastEye(const Chunk& chunk, const Thinning& thinning) {
    return keepInReach(chunk, thinning, glm::vec3(keptEye.x, 0.0f, keptEye.y), keptFadeEnd);
}

bool DrawnPoints::keepInReach(const Chunk& chunk, const Thinning& thinning, glm::vec3 chunkEye, float fadeEnd) {
    const glm::vec2 eye(chunkEye.x, chunkEye.z);
    const float above = heightAbove(chunk, eye);
    const bool moved = std::abs(eye.x - keptEye.x) > slack * 0.5f || std::abs(eye.y - keptEye.y) > slack * 0.5f ||
                       std::abs(above - keptAbove) > slack * 0.5f;
    if (!orderChanged && !plantsChanged && !moved && fadeEnd == keptFadeEnd && chunk.size == keptSize && chunk.cell == keptCell &&
        thinning == keptThinning)
        return false;
    if (order.size() != size_t(chunk.size.x) * size_t(chunk.size.y))
        order = sequentialIndices(chunk.size);
    keptPoints.clear();
    latticeOrderStale = latticeOrderStale || orderChanged;
    if (fadeEnd < 0.0f && thinning.from <= 0.0f) {
        for (const uint16_t index : order)
            if (mayDraw(thinning, glm::ivec2(index % chunk.size.x, index / chunk.size.x), chunk.size.x))
                keptPoints.push_back(index);
    } else {
        // A point stands somewhere in its cell (the biomes' offset moves it
        // at most to the cell's edges), and its fade counts the distance in
        // three dimensions: across the ground and up to the eye. The slack
        // keeps the list good while the eye moves less than half of it on
        // every axis. A point that thinning leaves out as near as its cell
        // may come is left out here too.
        const float reach = fadeEnd < 0.0f ? std::numeric_limits<float>::max() : fadeEnd + slack;
        const float reachAcross = fadeEnd < 0.0f ? reach : reach * reach - above * above;
        if (reachAcross > 0.0f)
            for (const uint16_t index : latticePoints(chunk, thinning, eye, above)) {
                const glm::ivec2 grid(index % chunk.size.x, index / chunk.size.x);
                const glm::vec2 low = glm::vec2(grid) * chunk.cell;
                const glm::vec2 d = eye - glm::clamp(eye, low, low + chunk.cell);
                const float across = glm::dot(d, d);
                if (across >= reachAcross)
                    continue;
                const float nearest = std::max(std::sqrt(across + above * above) - slack, 0.0f);
                if (standsThinned(thinning, grid, nearest) && mayDraw(thinning, grid, chunk.size.x))
                    keptPoints.push_back(index);
            }
    }
    keptThinning = thinning;
    keptEye = eye;
    keptFadeEnd = fadeEnd;
    keptAbove = above;
    keptSize = chunk.size;
    keptCell = chunk.cell;
    orderChanged = false;
    plantsChanged = false;
    keptCount = int32_t(keptPoints.size());
    return true;
}

void DrawnPoints::takePlants(const std::vector<uint32_t>& bits, glm::ivec2 size) {
    plantsChanged = true;
    const std::size_t points = std::size_t(std::max(size.x, 0)) * std::size_t(std::max(size.y, 0));
    if (bits.size() * 32 < points || points == 0) {
        plantLevels.clear();
        return;
    }
    plantLevels.assign(points, noPlant);
    // Level by level, finest first: which squares of 2^level points a side
    // hold a plant, and the points standing for them that have none finer.
    std::vector<uint8_t> held(points);
    for (std::size_t i = 0; i < points; ++i)
        held[i] = uint8_t((bits[i / 32] >> (i % 32)) & 1u);
    glm::ivec2 side = size;
    for (int level = 0; level < 16; ++level) {
        for (int y = 0; y < side.y; ++y)
            for (int x = 0; x < side.x; ++x) {
                const std::size_t point = std::size_t(y << level) * std::size_t(size.x) + std::size_t(x << level);
                if (held[std::size_t(y) * std::size_t(side.x) + std::size_t(x)] && plantLevels[point] == noPlant)
                    plantLevels[point] = uint8_t(level);
            }
        if (side.x == 1 && side.y == 1)
            break;
        const glm::ivec2 coarser = (side + 1) / 2;
        std::vector<uint8_t> next(std::size_t(coarser.x) * std::size_t(coarser.y), 0);
        for (int y = 0; y < side.y; ++y)
            for (int x = 0; x < side.x; ++x)
                next[std::size_t(y / 2) * std::size_t(coarser.x) + std::size_t(x / 2)] |=
                    held[std::size_t(y) * std::size_t(side.x) + std::size_t(x)];
        held = std::move(next);
        side = coarser;
    }
}

int32_t DrawnPoints::latticeOf(const Thinning& thinning, glm::ivec2 grid) {
    return (grid.x | grid.y) == 0 ? thinning.levels
                                  : std::min(std::countr_zero(unsigned(grid.x | grid.y)), int(thinning.levels));
}

bool DrawnPoints::mayDraw(const Thinning& thinning, glm::ivec2 grid, int32_t side) const {
    if (plantLevels.empty())
        return true;
    const std::size_t point = std::size_t(grid.y) * std::size_t(side) + std::size_t(grid.x);
    if (point >= plantLevels.size())
        return true;
    return plantLevels[point] <= (thinning.from <= 0.0f ? 0 : latticeOf(thinning, grid));
}

bool DrawnPoints::standsThinned(const Thinning& thinning, glm::ivec2 grid, float nearest) {
    if (thinning.from <= 0.0f)
        return true;
    return latticeOf(thinning, grid) >= thinningLevel(thinning, nearest);
}

const std::vector<uint16_t>& DrawnPoints::latticePoints(const Chunk& chunk, const Thinning& thinning, glm::vec2 eye,
                                                        float above) {
    if (thinning.from <= 0.0f)
        return order;
    // The nearest the chunk's ground may come, with the slack the list keeps.
    const glm::vec2 extent = glm::vec2(chunk.size) * chunk.cell;
    const glm::vec2 across = eye - glm::clamp(eye, glm::vec2(0.0f), extent);
    const float nearest = std::max(std::sqrt(glm::dot(across, across) + above * above) - slack, 0.0f);
    const int32_t level = thinningLevel(thinning, nearest);
    if (level == 0)
        return order;
    if (latticeOrderStale || level < latticeLevel) {
        latticeOrder = order;
        latticeLevel = 0;
        latticeOrderStale = false;
    }
    if (level != latticeLevel) {
        // Only points of the level's lattice can stand there: both of their
        // grid positions multiples of 2^level.
        const unsigned mask = (1u << unsigned(level)) - 1u;
        const int side = chunk.size.x;
        std::erase_if(latticeOrder, [&](uint16_t index) {
            return ((unsigned(index % side) | unsigned(index / side)) & mask) != 0;
        });
        latticeLevel = level;
    }
    return latticeOrder;
}

} // namespace Graphics::Terrain::Biomes

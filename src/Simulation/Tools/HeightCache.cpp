#include "Simulation/Tools/HeightCache.h"

#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Geometry.h"
#include "Util/Scale.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Simulation::Tools {

namespace {

// Outlines of neighbouring squares overlap by this much, so a point on a
// shared edge belongs to the first square tried.
constexpr float margin = 0.00025f;

// Squares tried around the truncated position, nearest first; offsets never
// move a point further than two squares.
constexpr std::array<glm::ivec2, 25> candidates{{
    {0, 0},   {0, -1},  {0, 1},   {-1, 0}, {1, 0},  {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
    {-2, 0},  {-2, -1}, {-2, 1},  {-2, -2}, {-2, 2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2},
    {2, -1},  {2, 0},   {2, 1},   {2, 2},   {1, 2},  {0, 2},   {-1, 2},
}};

// A plane whose normal has no upward part; offsets that fold a square make one.
bool isVertical(glm::vec3 normal) { return std::abs(normal.y) <= 1e-6f * glm::length(normal); }

} // namespace

namespace {

bool holdsData(const Data::Array2DGeneric& array) { return array.hasData && array.elementCount() != 0; }

// The element of a point already known to be at or past (0, 0), clamped
// into the array as every read of the cache is.
template <typename T>
const T& clampedAt(const Data::Array2D<T>& array, glm::ivec2 point) {
    const int x = std::min(point.x, array.size.x - 1);
    const int y = std::min(point.y, array.size.y - 1);
    return array.data()[std::size_t(y) * std::size_t(array.size.x) + std::size_t(x)];
}

} // namespace

HeightCache::HeightCache(glm::ivec2 size, std::int32_t resolution)
    : resolution(resolution), size(size), gridPerWorld(Util::Scale::divideF({1.0f, 1.0f}, resolution).x) {}

void HeightCache::setHeights(Data::Array2D<Data::Layers::WaterRow0>&& source) {
    heights = std::move(source);
    source.releaseData();
    heightsSet = holdsData(heights);
}

void HeightCache::setOffsets(Data::Array2D<Data::Layers::WaterOffsetFormat>&& source) {
    offsets = std::move(source);
    source.releaseData();
    offsetsSet = holdsData(offsets);
}

bool HeightCache::inside(glm::ivec2 point) const {
    return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

float HeightCache::heightAt(glm::ivec2 point, std::int32_t kind) const {
    if (!heightsSet || !inside(point))
        return 0.0f;
    const auto& values = clampedAt(heights, point).values;
    switch (kind) {
    case 0: return values[0];
    case 1: return values[3];
    case 2: return values[2];
    default: return 0.0f;
    }
}

glm::vec2 HeightCache::offsetOf(glm::ivec2 point) const {
    if (!offsetsSet || !inside(point))
        return {0.0f, 0.0f};
    const auto& values = clampedAt(offsets, point).values;
    return {values[0], values[1]};
}

glm::vec2 HeightCache::waterOffset(glm::ivec2 gridPoint) {
    return DisplaySettings::instance().useWaterOffset ? offsetOf(gridPoint) : glm::vec2(0.0f);
}

bool HeightCache::flipAt(glm::ivec2 point) const {
    if (!offsetsSet || !inside(point))
        return false;
    return clampedAt(offsets, point).values[2] != 0.0f;
}

glm::ivec2 HeightCache::findCell(glm::vec2 position) {
    return findCell(position, DisplaySettings::instance().useWaterOffset);
}

// The switch is read once a query, so one answer never mixes two settings.
glm::ivec2 HeightCache::findCell(glm::vec2 position, bool useOffsets) const {
    const glm::ivec2 truncated(int(position.x), int(position.y));
    if (truncated.x >= size.x - 1 || truncated.y >= size.y - 1)
        return {truncated.x >= size.x - 1 ? truncated.x - 1 : truncated.x,
                truncated.y >= size.y - 1 ? truncated.y - 1 : truncated.y};
    auto offset = [&](glm::ivec2 point) { return useOffsets ? offsetOf(point) : glm::vec2(0.0f); };
    for (const glm::ivec2 candidate : candidates) {
        const glm::ivec2 k = truncated + candidate;
        if (!inside(k))
            continue;
        const std::array<glm::vec2, 4> outline{
            offset(k) + glm::vec2(-margin, -margin),
            offset(k + glm::ivec2(1, 0)) + glm::vec2(1.0f + margin, -margin),
            offset(k + glm::ivec2(1, 1)) + glm::vec2(1.0f + margin, 1.0f + margin),
            offset(k + glm::ivec2(0, 1)) + glm::vec2(-margin, 1.0f + margin),
        };
        if (Util::Geometry::quadContains(outline, position - glm::vec2(k)))
            return k;
    }
    return noCell;
}

glm::vec2 HeightCache::gridPosition(glm::vec2 worldPosition) const { return worldPosition * gridPerWorld; }

glm::vec2 HeightCache::clampToGrid(glm::vec2 position) const {
    return {std::clamp(position.x, 0.0f, float(size.x - 1)), std::clamp(position.y, 0.0f, float(size.y - 1))};
}

HeightCache::Triangle HeightCache::triangleAt(glm::ivec2 square, glm::vec2 position, bool useOffsets) const {
    const std::array<glm::ivec2, 4> corners{square, square + glm::ivec2(1, 0), square + glm::ivec2(0, 1),
                                            square + glm::ivec2(1, 1)};
    std::array<glm::vec2, 4> at;
    for (std::size_t i = 0; i < corners.size(); ++i)
        at[i] = glm::vec2(corners[i]) + (useOffsets ? offsetOf(corners[i]) : glm::vec2(0.0f));
    enum { p00, p10, p01, p11 };
    auto triangle = [&](int a, int b, int c) {
        return Triangle{{corners[a], corners[b], corners[c]}, {at[a], at[b], at[c]}};
    };
    // The same diagonal as the land mesh draws.
    if (DisplaySettings::instance().risingDiagonal(flipAt(square) ? 1.0f : 0.0f))
        return Util::Geometry::turnsClockwise(at[p00], at[p11], position) ? triangle(p00, p10, p11) : triangle(p00, p01, p11);
    return Util::Geometry::turnsClockwise(at[p01], at[p10], position) ? triangle(p00, p10, p01) : triangle(p10, p11, p01);
}

HeightCache::Triangle HeightCache::triangleUnder(glm::vec2 worldPosition, glm::vec2& q) const {
    const bool useOffsets = DisplaySettings::instance().useWaterOffset;
    q = clampToGrid(gridPosition(worldPosition));
    // Random queries wait on memory: ask for the heights of the likely
    // square while its offsets are read.
    const glm::ivec2 likely(q);
    __builtin_prefetch(&clampedAt(heights, likely));
    __builtin_prefetch(&clampedAt(heights, likely + glm::ivec2(0, 1)));
    return triangleAt(findCell(q, useOffsets), q, useOffsets);
}

float HeightCache::height(glm::vec2 worldPosition, std::int32_t kind) {
    if (!heightsSet || !offsetsSet)
        return 0.0f;
    glm::vec2 q;
    const Triangle triangle = triangleUnder(worldPosition, q);
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {triangle.positions[i].x, heightAt(triangle.corners[i], kind), triangle.positions[i].y};
    const glm::vec3 n = glm::cross(vertices[1] - vertices[0], vertices[2] - vertices[0]);
    float result;
    if (isVertical(n)) {
        // A folded square has no height above q; its corners' mean keeps
        // callers on finite ground.
        result = (vertices[0].y + vertices[1].y + vertices[2].y) / 3.0f;
    } else {
        const glm::vec3& v = vertices[0];
        result = v.y - ((q.x - v.x) * n.x + (q.y - v.z) * n.z) / n.y;
    }
    if (kind == 2)
        result = std::max(result, 0.0f);
    return result;
}

glm::vec3 HeightCache::normal(glm::vec2 worldPosition) {
    if (!heightsSet || !offsetsSet)
        return {0.0f, 1.0f, 0.0f};
    glm::vec2 q;
    const Triangle triangle = triangleUnder(worldPosition, q);
    // World units, so slopes read as the land shows them; the scale factor
    // rather than the raw code keeps fine resolutions from mirroring.
    const float scale = Util::Scale::multiplyF({1.0f, 1.0f}, resolution).x;
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec2 at = triangle.positions[i] * scale;
        vertices[i] = {at.x, heightAt(triangle.corners[i], 0), at.y};
    }
    glm::vec3 n = glm::cross(vertices[1] - vertices[0], vertices[2] - vertices[0]);
    if (isVertical(n))
        return {0.0f, 1.0f, 0.0f};
    n = glm::normalize(n);
    return n.y < 0.0f ? -n : n;
}

glm::ivec2 HeightCache::cell(glm::vec2 worldPosition) { return findCell(gridPosition(worldPosition)); }

} // namespace Simulation::Tools

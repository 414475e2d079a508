#include "Simulation/Tools/HeightCache.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Geometry.h"
#include "Util/Scale.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Simulation::Tools {

namespace {

namespace Water = Data::Layers::Layout::Water;
namespace Offset = Data::Layers::Layout::WaterOffset;
constexpr std::size_t offsetX = Offset::offsetX.element;
constexpr std::size_t offsetY = Offset::offsetY.element;
constexpr std::size_t flipTriangles = Offset::flipTriangles.element;
// The offsets' fourth channel has no use in the layer; the cache's own copy
// keeps each point's land height there, so one read serves both.
constexpr std::size_t packedLand = 3;
static_assert(packedLand != offsetX && packedLand != offsetY && packedLand != flipTriangles);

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
bool isVertical(glm::vec3 normal) {
    // The sum of the parts is never below the length, so an upward part this
    // large settles it without the square root every query would wait on.
    if (std::abs(normal.y) > 2e-6f * (std::abs(normal.x) + std::abs(normal.y) + std::abs(normal.z)))
        return false;
    return std::abs(normal.y) <= 1e-6f * glm::length(normal);
}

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
    heightsReach = glm::min(size, heights.size);
    packLandHeights();
}

void HeightCache::setOffsets(Data::Array2D<Data::Layers::WaterOffsetFormat>&& source) {
    offsets = std::move(source);
    source.releaseData();
    offsetsSet = holdsData(offsets);
    offsetsReach = glm::min(size, offsets.size);
    offsetSpread = 0.0f;
    for (int y = 0; offsetsSet && y < offsetsReach.y; ++y) {
        const auto* row = offsets.data() + std::size_t(y) * std::size_t(offsets.size.x);
        for (int x = 0; x < offsetsReach.x; ++x) {
            const float spread = std::max(std::abs(row[x].values[offsetX]), std::abs(row[x].values[offsetY]));
            // Not-a-number fails every comparison; it must disable the shortcut, not slip past it.
            offsetSpread = spread <= offsetSpread ? offsetSpread : (std::isfinite(spread) ? spread : INFINITY);
        }
    }
    packLandHeights();
}

void HeightCache::packLandHeights() {
    packedReach = heightsSet && offsetsSet ? glm::min(heightsReach, offsetsReach) : glm::ivec2(0);
    for (int y = 0; y < packedReach.y; ++y) {
        const auto* from = heights.data() + std::size_t(y) * std::size_t(heights.size.x);
        auto* to = offsets.data() + std::size_t(y) * std::size_t(offsets.size.x);
        for (int x = 0; x < packedReach.x; ++x)
            to[x].values[packedLand] = from[x].values[Water::landHeight.element];
    }
}

bool HeightCache::inside(glm::ivec2 point) const {
    return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

bool HeightCache::within(glm::ivec2 square, glm::ivec2 reach) {
    return square.x >= 0 && square.y >= 0 && square.x + 1 < reach.x && square.y + 1 < reach.y;
}

float HeightCache::heightAt(glm::ivec2 point, std::int32_t kind) const {
    if (!heightsSet || !inside(point))
        return 0.0f;
    const auto& values = clampedAt(heights, point).values;
    switch (kind) {
    case 0: return values[Data::Layers::Layout::Water::landHeight.element];
    case 1: return values[Data::Layers::Layout::Water::displayHeight.element];
    case 2: return values[Data::Layers::Layout::Water::surfaceHeight.element];
    default: return 0.0f;
    }
}

glm::vec2 HeightCache::offsetOf(glm::ivec2 point) const {
    if (!offsetsSet || !inside(point))
        return {0.0f, 0.0f};
    const auto& values = clampedAt(offsets, point).values;
    return {values[offsetX], values[offsetY]};
}

// Every query reads a square's four corners; away from the edges they are
// read straight from two rows.
inline HeightCache::Corners<glm::vec2> HeightCache::cornerOffsets(glm::ivec2 square, bool useOffsets) const {
    if (!useOffsets)
        return {};
    if (offsetsSet && within(square, offsetsReach)) {
        const auto* low = offsets.data() + std::size_t(square.y) * std::size_t(offsets.size.x) + std::size_t(square.x);
        const auto* high = low + offsets.size.x;
        return {glm::vec2(low[0].values[offsetX], low[0].values[offsetY]),
                glm::vec2(low[1].values[offsetX], low[1].values[offsetY]),
                glm::vec2(high[0].values[offsetX], high[0].values[offsetY]),
                glm::vec2(high[1].values[offsetX], high[1].values[offsetY])};
    }
    return cornerOffsetsAtEdge(square);
}

HeightCache::Corners<glm::vec2> HeightCache::cornerOffsetsAtEdge(glm::ivec2 square) const {
    return {offsetOf(square), offsetOf(square + glm::ivec2(1, 0)), offsetOf(square + glm::ivec2(0, 1)),
            offsetOf(square + glm::ivec2(1, 1))};
}

[[gnu::always_inline]] inline HeightCache::Corners<float> HeightCache::cornerHeights(glm::ivec2 square, std::int32_t kind) const {
    constexpr std::array<int, 3> channels{Water::landHeight.element, Water::displayHeight.element,
                                          Water::surfaceHeight.element};
    if (kind == 0 && within(square, packedReach)) {
        const auto* low = offsets.data() + std::size_t(square.y) * std::size_t(offsets.size.x) + std::size_t(square.x);
        const auto* high = low + offsets.size.x;
        return {low[0].values[packedLand], low[1].values[packedLand], high[0].values[packedLand],
                high[1].values[packedLand]};
    }
    if (heightsSet && within(square, heightsReach) && kind >= 0 && kind < 3) {
        const auto channel = std::size_t(channels[std::size_t(kind)]);
        const auto* low = heights.data() + std::size_t(square.y) * std::size_t(heights.size.x) + std::size_t(square.x);
        const auto* high = low + heights.size.x;
        return {low[0].values[channel], low[1].values[channel], high[0].values[channel], high[1].values[channel]};
    }
    return {heightAt(square, kind), heightAt(square + glm::ivec2(1, 0), kind), heightAt(square + glm::ivec2(0, 1), kind),
            heightAt(square + glm::ivec2(1, 1), kind)};
}

glm::vec2 HeightCache::waterOffset(glm::ivec2 gridPoint) {
    return DisplaySettings::instance().useWaterOffset ? offsetOf(gridPoint) : glm::vec2(0.0f);
}

bool HeightCache::flipAt(glm::ivec2 point) const {
    if (!offsetsSet || !inside(point))
        return false;
    return clampedAt(offsets, point).values[flipTriangles] != 0.0f;
}

glm::ivec2 HeightCache::findCell(glm::vec2 position) {
    Corners<glm::vec2> unused;
    return findCell(position, DisplaySettings::instance().useWaterOffset, unused);
}

// The switch is read once a query, so one answer never mixes two settings.
// The square's corner offsets come back with it for the triangle to reuse.
[[gnu::always_inline]] inline glm::ivec2 HeightCache::findCell(glm::vec2 position, bool useOffsets, Corners<glm::vec2>& offsetsOut) const {
    const glm::ivec2 truncated(int(position.x), int(position.y));
    if (truncated.x >= size.x - 1 || truncated.y >= size.y - 1) {
        const glm::ivec2 square{truncated.x >= size.x - 1 ? truncated.x - 1 : truncated.x,
                                truncated.y >= size.y - 1 ? truncated.y - 1 : truncated.y};
        offsetsOut = cornerOffsets(square, useOffsets);
        return square;
    }
    // An outline lies within its square widened by the spread and the
    // margin; the slack covers rounding in the containment test, whose
    // answer outside that box is always no.
    const float reach = (useOffsets ? offsetSpread : 0.0f) + margin + 0.001f;
    // Most positions lie in the square they truncate to, the first candidate:
    // tried here, the search around it stays out of the common path.
    if (outlineHolds(truncated, position, useOffsets, reach, offsetsOut))
        return truncated;
    return searchAround(truncated, position, useOffsets, reach, offsetsOut);
}

[[gnu::always_inline]] inline bool HeightCache::outlineHolds(glm::ivec2 square, glm::vec2 position, bool useOffsets, float reach,
                                      Corners<glm::vec2>& offsetsOut) const {
    enum { p00, p10, p01, p11 };
    const glm::vec2 relative = position - glm::vec2(square);
    if (!inside(square) || relative.x < -reach || relative.y < -reach || relative.x > 1.0f + reach ||
        relative.y > 1.0f + reach)
        return false;
    const Corners<glm::vec2> offset = cornerOffsets(square, useOffsets);
    const std::array<glm::vec2, 4> outline{
        offset[p00] + glm::vec2(-margin, -margin),
        offset[p10] + glm::vec2(1.0f + margin, -margin),
        offset[p11] + glm::vec2(1.0f + margin, 1.0f + margin),
        offset[p01] + glm::vec2(-margin, 1.0f + margin),
    };
    if (!Util::Geometry::quadContains(outline, relative))
        return false;
    offsetsOut = offset;
    return true;
}

glm::ivec2 HeightCache::searchAround(glm::ivec2 truncated, glm::vec2 position, bool useOffsets, float reach,
                                     Corners<glm::vec2>& offsetsOut) const {
    // The first candidate, the truncated square itself, has been tried.
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const glm::ivec2 k = truncated + candidates[i];
        if (outlineHolds(k, position, useOffsets, reach, offsetsOut))
            return k;
    }
    offsetsOut = cornerOffsets(noCell, useOffsets);
    return noCell;
}

glm::vec2 HeightCache::gridPosition(glm::vec2 worldPosition) const { return worldPosition * gridPerWorld; }

glm::vec2 HeightCache::clampToGrid(glm::vec2 position) const {
    return {std::clamp(position.x, 0.0f, float(size.x - 1)), std::clamp(position.y, 0.0f, float(size.y - 1))};
}

[[gnu::always_inline]] inline HeightCache::Triangle HeightCache::triangleAt(glm::ivec2 square, const Corners<glm::vec2>& shifts,
                                              glm::vec2 position) const {
    enum { p00, p10, p01, p11 };
    constexpr Corners<glm::ivec2> steps{glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)};
    Corners<glm::vec2> at;
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = glm::vec2(square + steps[i]) + shifts[i];
    // The same diagonal as the land mesh draws. Which side of it the
    // position lies on is a coin toss for random queries, so the triangle
    // is looked up rather than branched to.
    static constexpr std::array<std::array<int, 3>, 4> triangles{{
        {p10, p11, p01}, // built diagonal, away from p00
        {p00, p10, p01}, // built diagonal, beside p00
        {p00, p01, p11}, // rising diagonal, left of it
        {p00, p10, p11}, // rising diagonal, right of it
    }};
    const bool flipped =
        offsetsSet && within(square, offsetsReach)
            ? offsets.data()[std::size_t(square.y) * std::size_t(offsets.size.x) + std::size_t(square.x)].values[flipTriangles] != 0.0f
            : flipAt(square);
    const bool rising = DisplaySettings::instance().risingDiagonal(flipped ? 1.0f : 0.0f);
    const bool clockwise =
        Util::Geometry::turnsClockwise(rising ? at[p00] : at[p01], rising ? at[p11] : at[p10], position);
    const std::array<int, 3>& corners = triangles[std::size_t(rising) * 2 + std::size_t(clockwise)];
    return Triangle{square, corners, {at[std::size_t(corners[0])], at[std::size_t(corners[1])], at[std::size_t(corners[2])]}};
}

[[gnu::always_inline]] inline HeightCache::Triangle HeightCache::triangleUnder(glm::vec2 worldPosition, std::int32_t kind, glm::vec2& q) const {
    const bool useOffsets = DisplaySettings::instance().useWaterOffset;
    q = clampToGrid(gridPosition(worldPosition));
    // Random queries wait on memory: the heights of other kinds live apart
    // from the offsets, so ask for the likely square's while they are read.
    if (kind != 0) {
        const glm::ivec2 likely(q);
        __builtin_prefetch(&clampedAt(heights, likely));
        __builtin_prefetch(&clampedAt(heights, likely + glm::ivec2(0, 1)));
    }
    Corners<glm::vec2> offsets;
    const glm::ivec2 square = findCell(q, useOffsets, offsets);
    return triangleAt(square, offsets, q);
}

float HeightCache::height(glm::vec2 worldPosition, std::int32_t kind) {
    if (!heightsSet || !offsetsSet)
        return 0.0f;
    glm::vec2 q;
    const Triangle triangle = triangleUnder(worldPosition, kind, q);
    const Corners<float> corners = cornerHeights(triangle.square, kind);
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {triangle.positions[i].x, corners[std::size_t(triangle.corners[i])], triangle.positions[i].y};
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
    const Triangle triangle = triangleUnder(worldPosition, 0, q);
    const Corners<float> corners = cornerHeights(triangle.square, 0);
    // World units, so slopes read as the land shows them; the scale factor
    // rather than the raw code keeps fine resolutions from mirroring.
    const float scale = Util::Scale::multiplyF({1.0f, 1.0f}, resolution).x;
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec2 at = triangle.positions[i] * scale;
        vertices[i] = {at.x, corners[std::size_t(triangle.corners[i])], at.y};
    }
    glm::vec3 n = glm::cross(vertices[1] - vertices[0], vertices[2] - vertices[0]);
    if (isVertical(n))
        return {0.0f, 1.0f, 0.0f};
    n = glm::normalize(n);
    return n.y < 0.0f ? -n : n;
}

glm::ivec2 HeightCache::cell(glm::vec2 worldPosition) { return findCell(gridPosition(worldPosition)); }

} // namespace Simulation::Tools

#include "Simulation/Tools/HeightCache.h"

#include "Simulation/Tools/DisplaySettings.h"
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

// Folds into Util::Geometry::turnsClockwise once that lands.
bool turnsClockwise(glm::vec2 a, glm::vec2 b, glm::vec2 q) {
    return (b.y - a.y) * (q.x - a.x) - 0.00001f > (q.y - a.y) * (b.x - a.x);
}

// Folds into Util::Geometry::quadContains once that lands. Even-odd rule; the
// first corner itself counts as inside.
bool insidePolygon(glm::vec2 q, const std::array<glm::vec2, 4>& corners) {
    if (q == corners[0])
        return true;
    bool inside = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % corners.size()];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A plane whose normal has no upward part; offsets that fold a square make one.
bool isVertical(glm::vec3 normal) { return std::abs(normal.y) <= 1e-6f * glm::length(normal); }

} // namespace

HeightCache::HeightCache(glm::ivec2 size, std::int32_t resolution) : resolution(resolution), size(size) {}

void HeightCache::setHeights(Data::Array2D<Data::Layers::WaterRow0>&& source) {
    heights = std::move(source);
    source.releaseData();
}

void HeightCache::setOffsets(Data::Array2D<Data::Layers::WaterOffsetFormat>&& source) {
    offsets = std::move(source);
    source.releaseData();
}

bool HeightCache::hasData() const {
    return heights.hasData && heights.data() && offsets.hasData && offsets.data();
}

bool HeightCache::inside(glm::ivec2 point) const {
    return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

float HeightCache::heightAt(glm::ivec2 point, std::int32_t kind) const {
    if (!inside(point) || !heights.hasData || !heights.data() || heights.elementCount() == 0)
        return 0.0f;
    const auto& values = heights.at(point).values;
    switch (kind) {
    case 0: return values[0];
    case 1: return values[3];
    case 2: return values[2];
    default: return 0.0f;
    }
}

glm::vec2 HeightCache::waterOffset(glm::ivec2 gridPoint) {
    if (!DisplaySettings::instance().useWaterOffset || !inside(gridPoint) || !offsets.hasData || !offsets.data() ||
        offsets.elementCount() == 0)
        return {0.0f, 0.0f};
    const auto& values = offsets.at(gridPoint).values;
    return {values[0], values[1]};
}

bool HeightCache::flipAt(glm::ivec2 point) const {
    if (!inside(point) || !offsets.hasData || !offsets.data() || offsets.elementCount() == 0)
        return false;
    return offsets.at(point).values[2] != 0.0f;
}

glm::ivec2 HeightCache::findCell(glm::vec2 position) {
    const glm::ivec2 truncated(int(position.x), int(position.y));
    if (truncated.x >= size.x - 1 || truncated.y >= size.y - 1)
        return {truncated.x >= size.x - 1 ? truncated.x - 1 : truncated.x,
                truncated.y >= size.y - 1 ? truncated.y - 1 : truncated.y};
    for (const glm::ivec2 candidate : candidates) {
        const glm::ivec2 k = truncated + candidate;
        if (!inside(k))
            continue;
        const std::array<glm::vec2, 4> outline{
            waterOffset(k) + glm::vec2(-margin, -margin),
            waterOffset(k + glm::ivec2(1, 0)) + glm::vec2(1.0f + margin, -margin),
            waterOffset(k + glm::ivec2(1, 1)) + glm::vec2(1.0f + margin, 1.0f + margin),
            waterOffset(k + glm::ivec2(0, 1)) + glm::vec2(-margin, 1.0f + margin),
        };
        if (insidePolygon(position - glm::vec2(k), outline))
            return k;
    }
    return noCell;
}

glm::vec2 HeightCache::gridPosition(glm::vec2 worldPosition) const {
    return Util::Scale::divideF(worldPosition, resolution);
}

glm::vec2 HeightCache::clampToGrid(glm::vec2 position) const {
    return {std::clamp(position.x, 0.0f, float(size.x - 1)), std::clamp(position.y, 0.0f, float(size.y - 1))};
}

glm::vec2 HeightCache::cornerPosition(glm::ivec2 corner) { return glm::vec2(corner) + waterOffset(corner); }

HeightCache::Triangle HeightCache::triangleAt(glm::ivec2 square, glm::vec2 position) {
    const glm::ivec2 p00 = square;
    const glm::ivec2 p10 = square + glm::ivec2(1, 0);
    const glm::ivec2 p01 = square + glm::ivec2(0, 1);
    const glm::ivec2 p11 = square + glm::ivec2(1, 1);
    const auto& settings = DisplaySettings::instance();
    bool flipped = settings.useTriangleSwitching && flipAt(square);
    if (settings.trianglesOpposite)
        flipped = !flipped;
    if (flipped)
        return turnsClockwise(cornerPosition(p00), cornerPosition(p11), position) ? Triangle{p00, p10, p11}
                                                                                   : Triangle{p00, p01, p11};
    return turnsClockwise(cornerPosition(p01), cornerPosition(p10), position) ? Triangle{p00, p10, p01}
                                                                               : Triangle{p10, p11, p01};
}

float HeightCache::height(glm::vec2 worldPosition, std::int32_t kind) {
    if (!hasData())
        return 0.0f;
    const glm::vec2 q = clampToGrid(gridPosition(worldPosition));
    const Triangle triangle = triangleAt(findCell(q), q);
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec2 at = cornerPosition(triangle[i]);
        vertices[i] = {at.x, heightAt(triangle[i], kind), at.y};
    }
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
    if (!hasData())
        return {0.0f, 1.0f, 0.0f};
    const glm::vec2 q = clampToGrid(gridPosition(worldPosition));
    const Triangle triangle = triangleAt(findCell(q), q);
    // World units, so slopes read as the land shows them; the scale factor
    // rather than the raw code keeps fine resolutions from mirroring.
    const float scale = Util::Scale::multiplyF({1.0f, 1.0f}, resolution).x;
    std::array<glm::vec3, 3> vertices;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec2 at = cornerPosition(triangle[i]) * scale;
        vertices[i] = {at.x, heightAt(triangle[i], 0), at.y};
    }
    glm::vec3 n = glm::cross(vertices[1] - vertices[0], vertices[2] - vertices[0]);
    if (isVertical(n))
        return {0.0f, 1.0f, 0.0f};
    n = glm::normalize(n);
    return n.y < 0.0f ? -n : n;
}

glm::ivec2 HeightCache::cell(glm::vec2 worldPosition) { return findCell(gridPosition(worldPosition)); }

} // namespace Simulation::Tools

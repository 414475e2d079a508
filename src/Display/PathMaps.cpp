#include "Display/PathMaps.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace Display {

namespace {

enum Channel { land = 0, water = 1, total = 2 };

float channel(const PathMaps::Heights& heights, glm::ivec2 cell, Channel which) {
    const glm::ivec2 inside = glm::clamp(cell, glm::ivec2(0), heights.size - 1);
    return heights.at(inside).values[std::size_t(which)];
}

} // namespace

float PathMaps::terrainCost(const Heights& heights, glm::ivec2 a, glm::ivec2 b) {
    const float step = a.x == b.x || a.y == b.y ? 1.0f : 1.414f;
    const float diff = channel(heights, a, total) - channel(heights, b, total);
    // More than 6 height units a unit of length is a cliff: penalised steeply.
    const float slope = std::abs(diff) > 6.0f * step ? std::abs(diff) / (6.0f * step) * 15.0f : 1.0f;
    const float sea = channel(heights, b, land) < 0.0f ? 100.0f : 1.0f;
    const float depth = std::max(4.0f * channel(heights, b, water) + 1.0f, 1.0f);
    return (std::max(diff, 0.0f) * 0.5f + step) * slope * sea * depth;
}

float PathMaps::roadCost(const Heights& heights, const FactorAt& factorAt, glm::ivec2 a, glm::ivec2 b) {
    return terrainCost(heights, a, b) * factorAt(a);
}

void PathMaps::rebuild(const Heights& heights, glm::ivec2 target, FactorAt factorAt) {
    auto terrain = std::make_unique<Util::DijkstraMap>(
        heights.size, target, [&heights](glm::ivec2 a, glm::ivec2 b) { return terrainCost(heights, a, b); });
    auto road = std::make_unique<Util::DijkstraMap>(
        heights.size, target,
        [&heights, &factorAt](glm::ivec2 a, glm::ivec2 b) { return roadCost(heights, factorAt, a, b); });
    std::lock_guard lock(pathMutex);
    terrainPathMap = std::move(terrain);
    roadPathMap = std::move(road);
    roadFactors = std::move(factorAt);
}

PathMaps::Path PathMaps::roadPath(glm::ivec2 start) const {
    std::lock_guard lock(pathMutex);
    if (!roadPathMap)
        return {};
    Path path = roadPathMap->path(start);
    for (auto& segment : path)
        if (roadFactors && roadFactors(segment.position) < 1.0f)
            segment.flags |= 1u;
    return path;
}

PathMaps::Path PathMaps::terrainPath(glm::ivec2 start) const {
    std::lock_guard lock(pathMutex);
    return terrainPathMap ? terrainPathMap->path(start) : Path{};
}

bool PathMaps::built() const {
    std::lock_guard lock(pathMutex);
    return roadPathMap != nullptr;
}

} // namespace Display

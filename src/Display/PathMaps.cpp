/*
 * Prices steps between neighbouring cells and answers paths from two distance maps built on those
 * prices. ground sorts a step into water, steep or neither, terrainCost makes a cost of it and
 * roadCost scales that by the road factor. Queries flag their steps with the same ground test on a
 * copy of the heights, so flags and costs agree.
 */
#include "Display/PathMaps.h"

#include "Simulation/Data/Layers/Layout.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace Display {

namespace {

enum Channel { land = 0, water = 1, total = 2 };

float channel(const PathMaps::Heights& heights, glm::ivec2 cell, Channel which) {
    // A cell outside the grid reads the nearest edge cell.
    const glm::ivec2 inside = glm::clamp(cell, glm::ivec2(0), heights.size - 1);
    return heights.at(inside).values[std::size_t(which)];
}

} // namespace

std::uint32_t PathMaps::ground(const Heights& heights, glm::ivec2 a, glm::ivec2 b) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    // Tested before the slope, so a step both wet and steep is flagged as water only.
    if (channel(heights, a, water) > Water::dryDepth || channel(heights, b, water) > Water::dryDepth)
        return overWater;
    const float length = a.x == b.x || a.y == b.y ? 1.0f : 1.414f;
    const float run = length * float(std::max(heights.resolution, 1));
    const float rise = std::abs(channel(heights, a, total) - channel(heights, b, total));
    // At resolution 4 a straight step is steep above a rise of 2, a diagonal one above 2.828 (half
    // of 1.414 * 4).
    return rise > steepRise * run ? overSteepGround : 0u;
}

float PathMaps::terrainCost(const Heights& heights, glm::ivec2 a, glm::ivec2 b) {
    const float length = a.x == b.x || a.y == b.y ? 1.0f : 1.414f;
    return ground(heights, a, b) != 0u ? length * roughFactor : length;
}

// A steep diagonal step with factor 0.5 costs 1.414 * 4 * 0.5 = 2.828.
float PathMaps::roadCost(const Heights& heights, const FactorAt& factorAt, glm::ivec2 a, glm::ivec2 b) {
    return terrainCost(heights, a, b) * factorAt(a);
}

// The flag goes on the cell stepped onto, so the first segment gets none here.
void PathMaps::Ground::flag(Path& path) const {
    const Util::DijkstraMap::PathSegment* previous = nullptr;
    for (auto& segment : path) {
        if (previous)
            segment.flags |= ground(heights, previous->position, segment.position);
        previous = &segment;
    }
}

void PathMaps::rebuild(const Heights& heights, glm::ivec2 target, FactorAt factorAt) {
    auto terrain = std::make_unique<Util::DijkstraMap>(
        heights.size, target, [&heights](glm::ivec2 a, glm::ivec2 b) { return terrainCost(heights, a, b); });
    auto road = std::make_unique<Util::DijkstraMap>(
        heights.size, target,
        [&heights, &factorAt](glm::ivec2 a, glm::ivec2 b) { return roadCost(heights, factorAt, a, b); });
    auto kept = std::make_unique<const Ground>(Ground{Heights(heights.clone())});
    std::lock_guard lock(pathMutex);
    terrainPathMap = std::move(terrain);
    roadPathMap = std::move(road);
    // Moved only now, because the road map's cost function refers to factorAt while the map is
    // built.
    roadFactors = std::move(factorAt);
    groundOfSteps = std::move(kept);
}

PathMaps::Path PathMaps::roadPath(glm::ivec2 start) const {
    std::lock_guard lock(pathMutex);
    if (!roadPathMap)
        return {};
    Path path = roadPathMap->path(start);
    for (auto& segment : path)
        if (roadFactors && roadFactors(segment.position) < 1.0f)
            segment.flags |= onRoad;
    // Set under the same lock as the maps, so it exists whenever they do.
    groundOfSteps->flag(path);
    return path;
}

PathMaps::Path PathMaps::terrainPath(glm::ivec2 start) const {
    std::lock_guard lock(pathMutex);
    if (!terrainPathMap)
        return {};
    Path path = terrainPathMap->path(start);
    groundOfSteps->flag(path);
    return path;
}

bool PathMaps::built() const {
    std::lock_guard lock(pathMutex);
    return roadPathMap != nullptr;
}

} // namespace Display

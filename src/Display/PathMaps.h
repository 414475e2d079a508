#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Util/DijkstraMap.h"

#include <glm/vec2.hpp>

#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace Display {

// The height cache's two distance maps over the whole world toward its path
// target: one over bare land, one where road cells are cheaper to cross.
// The worker builds new maps outside the lock and swaps both in at once, so
// a query answers from the old pair or the new pair, never a mix. Queries
// come from the main thread (the path tool) and the objects service thread.
class PathMaps {
public:
    using Heights = Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0>;
    using Path = std::list<Util::DijkstraMap::PathSegment>;
    // A cell's road cost factor: 1 / the road's efficiency multiplier (at
    // most 1), and 1 for a cell without a road.
    using FactorAt = std::function<float(glm::ivec2 cell)>;

    // The cost of extending a path from cell a to its neighbour b; walked
    // toward the target a path moves from b to a.
    static float terrainCost(const Heights& heights, glm::ivec2 a, glm::ivec2 b);
    static float roadCost(const Heights& heights, const FactorAt& factorAt, glm::ivec2 a, glm::ivec2 b);

    // Worker thread. factorAt must stay valid for the queries after it: the
    // road path's flags read it.
    void rebuild(const Heights& heights, glm::ivec2 target, FactorAt factorAt);
    // From start toward the target; steps onto cells whose road factor is
    // below 1 carry bit 0 of their flags. Empty before the first rebuild.
    Path roadPath(glm::ivec2 start) const;
    Path terrainPath(glm::ivec2 start) const;
    bool built() const;

private:
    mutable std::mutex pathMutex;
    std::unique_ptr<Util::DijkstraMap> terrainPathMap;
    std::unique_ptr<Util::DijkstraMap> roadPathMap;
    FactorAt roadFactors;
};

} // namespace Display

#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Util/DijkstraMap.h"

#include <glm/vec2.hpp>

#include <cstdint>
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

    // What a step crosses, as the flags of a path's segments say it.
    static constexpr std::uint32_t onRoad = 1u;
    static constexpr std::uint32_t overWater = 2u;
    static constexpr std::uint32_t overSteepGround = 4u;
    // A step over water (either of its cells holds standing water) or over
    // steep ground (its surfaces differ by more than steepRise of its
    // length) counts roughFactor times its length; any other step its
    // length, 1 straight and 1.414 diagonal, in cells. One factor for both,
    // never both at once: a path's cost is its length plus three times the
    // length of its rough steps, which the player can follow on the drawn
    // path and in the panel's words.
    static constexpr float roughFactor = 4.0f;
    static constexpr float steepRise = 0.5f;

    // The ground flags (overWater or overSteepGround, or 0) of the step
    // between neighbours a and b; the grid's resolution is the cell's width
    // in height units.
    static std::uint32_t ground(const Heights& heights, glm::ivec2 a, glm::ivec2 b);
    // The cost of the step between neighbours a and b, the same either way.
    static float terrainCost(const Heights& heights, glm::ivec2 a, glm::ivec2 b);
    // Toward the target a path moves from b onto a: a road cell a costs its factor.
    static float roadCost(const Heights& heights, const FactorAt& factorAt, glm::ivec2 a, glm::ivec2 b);

    // Worker thread. factorAt must stay valid for the queries after it: the
    // road path's flags read it.
    void rebuild(const Heights& heights, glm::ivec2 target, FactorAt factorAt);
    // From start toward the target; steps onto cells whose road factor is
    // below 1 carry onRoad, rough steps their ground's flag. Empty before
    // the first rebuild.
    Path roadPath(glm::ivec2 start) const;
    Path terrainPath(glm::ivec2 start) const;
    bool built() const;

private:
    // What the flags of a path's steps are read from: each cell's surface
    // and whether water stands on it, kept from the heights of the last
    // rebuild (the heights themselves change under the worker).
    struct Ground {
        Heights heights;
        void flag(Path& path) const;
    };

    mutable std::mutex pathMutex;
    std::unique_ptr<Util::DijkstraMap> terrainPathMap;
    std::unique_ptr<Util::DijkstraMap> roadPathMap;
    FactorAt roadFactors;
    std::unique_ptr<const Ground> groundOfSteps;
};

} // namespace Display

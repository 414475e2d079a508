#pragma once

#include <cstdint>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Worlds::Generators {

// What making a world takes, counted before any of it is made.
struct WorldCost {
    // Its layers and the land's volumes, on the graphics card.
    std::uint64_t graphicsBytes = 0;
    // The grids it is filled from, in the computer's memory while it is made.
    std::uint64_t memoryBytes = 0;

    // A world of the configuration's size: a layer of every store a world
    // holds (read from the stores and their layer kinds, so a layer added
    // there is counted here), the land's volumes, and the grids the cell loop
    // fills. The plant stores' further chunks, made in play, are as many at
    // any side and are not the world's to answer for.
    static WorldCost of(const Config::Root& config);

    std::uint64_t total() const { return graphicsBytes + memoryBytes; }
};

} // namespace Simulation::Worlds::Generators

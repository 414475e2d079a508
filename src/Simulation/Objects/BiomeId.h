#pragma once

#include <cstdint>

namespace Simulation::Objects {

// One of the 16 biomes a world cell can hold, 0 to 15.
using BiomeId = std::int32_t;

} // namespace Simulation::Objects

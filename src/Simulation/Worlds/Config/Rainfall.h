#pragma once

#include <array>
#include <cstdint>

namespace Simulation::Worlds::Config {

// The rainfall schedule of a world.
class Rainfall {
public:
    virtual ~Rainfall() = default;

    // The rainfall attribute in force in each eighth of the game year.
    std::array<std::int32_t, 8> attributeMappings{0, 0, 1, 1, 2, 2, 3, 3};
    // The preset chosen when the world was made.
    std::int32_t presetKind = 0;
    float globalRainfallModifier = 1.0f;
    bool rainfallAdvancedMode = false;
};

} // namespace Simulation::Worlds::Config

#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// The coast's land with a cliff across it: hard rock above, deep dirt below.
class Cliff : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    RockPropertiesFormat rockPropertiesCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water) override;
};

} // namespace Simulation::Worlds::Generators

#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A ridge down the middle of the map falling to the sea on both sides.
class Slope2 : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

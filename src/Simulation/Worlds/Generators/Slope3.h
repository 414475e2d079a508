#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A smooth tilted valley without noise, for measuring.
class Slope3 : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

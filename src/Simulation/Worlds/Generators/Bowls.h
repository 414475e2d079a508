#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A basin in the middle of the map with hills all round.
class Bowls : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

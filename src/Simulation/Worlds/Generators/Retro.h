#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// The oldest maps' rolling land, rising towards the top of the map.
class Retro : public Generator {
public:
    Retro();
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

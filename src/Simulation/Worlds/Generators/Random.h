#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// Rough land of random heights, with random offsets of the mesh.
class Random : public Generator {
public:
    Random();
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    WaterOffsetFormat waterOffsetCell(glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A coast: sea along one side rising to hills inland, with a valley down the middle.
class Slope : public Generator {
public:
    Slope();
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    IceFormat iceCell(const Config::Root& config, glm::ivec2 position) override;
};

} // namespace Simulation::Worlds::Generators

#pragma once

#include "Simulation/Data/Layers/RiverLength.h"
#include "Simulation/Data/Operations/CalculateRiverLength.h"
#include "Simulation/Data/Stores/WaterPass.h"

namespace Simulation::Data::Stores {

// The optional "riverLength" store: the length of river above each cell,
// each pass building on the last.
class RiverLength : public WaterPass<Layers::RiverLength, Operations::CalculateRiverLength> {
public:
    RiverLength(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : WaterPass(manager, minResolution, maxResolution, size, "riverLength",
                    "Should only be one river length chunk") {}
};

} // namespace Simulation::Data::Stores

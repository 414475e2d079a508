#pragma once

#include "Simulation/Data/Layers/Coastline.h"
#include "Simulation/Data/Operations/CalculateCoastline.h"
#include "Simulation/Data/Stores/WaterPass.h"

namespace Simulation::Data::Stores {

// The optional "coastline" store: how much sea lies beside each cell of the
// shore.
class Coastline : public WaterPass<Layers::Coastline, Operations::CalculateCoastline> {
public:
    Coastline(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : WaterPass(manager, minResolution, maxResolution, size, "coastline", "Should only be one coastline chunk") {}
};

} // namespace Simulation::Data::Stores

#pragma once

#include "Simulation/Data/Layers/Sentinals.h"
#include "Simulation/Data/Stores/Passive.h"

namespace Simulation::Data::Stores {

// The "sentinals" store: read and written by the ice passes. An update
// returns nothing.
class Sentinals : public Passive<Layers::Sentinals, false> {
public:
    Sentinals(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : Passive(manager, minResolution, maxResolution, size, "sentinals", "Should only be one sentinals chunk") {}
};

} // namespace Simulation::Data::Stores

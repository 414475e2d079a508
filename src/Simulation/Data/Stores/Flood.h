#pragma once

#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Stores/Passive.h"

namespace Simulation::Data::Stores {

// The "flood" store: zeroed by the world generator, then written by the
// water passes that bind it. An update returns nothing.
class Flood : public Passive<Layers::Flood, false> {
public:
    Flood(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : Passive(manager, minResolution, maxResolution, size, "flood", "Should only be one flood chunk") {}
};

} // namespace Simulation::Data::Stores

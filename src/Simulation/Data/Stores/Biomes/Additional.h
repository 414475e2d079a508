#pragma once

#include "Simulation/Data/Layers/Biomes/Additional.h"
#include "Simulation/Data/Stores/Passive.h"

namespace Simulation::Data::Stores::Biomes {

// The "additional" store: the biome pass's growth counters, written by the
// generator and rewritten by every biome pass.
class Additional : public Passive<Layers::Biomes::Additional, true> {
public:
    Additional(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : Passive(manager, minResolution, maxResolution, size, "additional", nullptr, 4, GL_RGBA32UI) {}
};

} // namespace Simulation::Data::Stores::Biomes

#pragma once

#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Stores/Passive.h"

#include <cstdint>

namespace Simulation::Data::Stores {

// The "rainfall" store. Until the rainfall copy pass lands it holds the layer
// the generator writes and runs nothing.
class Rainfall : public Passive<Layers::Rainfall, true> {
public:
    Rainfall(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : Passive(manager, minResolution, maxResolution, size, "rainfall", nullptr, 3) {}

    // The rainfall attribute in force, set by the world as the eighths pass.
    std::int32_t currentAttribute = 0;
};

} // namespace Simulation::Data::Stores

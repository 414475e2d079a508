#pragma once

#include "Simulation/Data/Layers/IceActivation.h"
#include "Simulation/Data/Stores/Passive.h"

#include <glm/common.hpp>

namespace Simulation::Data::Stores {

// The "iceActivation" store: one cell per display chunk, marked by the ice
// passes where the chunk holds ice.
class IceActivation : public Passive<Layers::IceActivation, true> {
public:
    // `worldSize` in cells; the layer has a cell per display chunk of
    // `chunkSize`, a part chunk at the far edges counting as one.
    IceActivation(Manager* manager, int minResolution, int maxResolution, glm::ivec2 worldSize, glm::ivec2 chunkSize)
        : Passive(manager, minResolution, maxResolution, chunksCovering(worldSize, chunkSize), "iceActivation",
                  "Should only be one ice activation chunk") {}

    static glm::ivec2 chunksCovering(glm::ivec2 worldSize, glm::ivec2 chunkSize) {
        const glm::ivec2 side = glm::max(chunkSize, glm::ivec2(1));
        return glm::max((worldSize + side - 1) / side, glm::ivec2(1));
    }
};

} // namespace Simulation::Data::Stores

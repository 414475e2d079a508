#pragma once

#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Stores/Passive.h"

namespace Simulation::Data::Stores {

// The "debugOutput" store: written by whichever pass the developer debug
// method names.
class DebugOutput : public Passive<Layers::DebugOutput, true> {
public:
    DebugOutput(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
        : Passive(manager, minResolution, maxResolution, size, "debugOutput", nullptr, 2) {}
};

} // namespace Simulation::Data::Stores

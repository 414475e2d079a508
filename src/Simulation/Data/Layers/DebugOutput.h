/*
 * Declares a layer that differs from its base in its construction and its channel names.
 */
#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "debugOutput" layer.
class DebugOutput : public Layer {
  public:
    DebugOutput(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string> &channelNames() const override;
};

} // namespace Simulation::Data::Layers

/*
 * Declares a layer whose name is fixed, so its creator picks only size, offset and resolution.
 */
#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "iceActivation" layer.
class IceActivation : public Layer {
  public:
    IceActivation(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string> &channelNames() const override;
};

} // namespace Simulation::Data::Layers

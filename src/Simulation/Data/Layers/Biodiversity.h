#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "biodiversity" layer.
class Biodiversity : public Layer {
  public:
    Biodiversity(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string> &channelNames() const override;
};

} // namespace Simulation::Data::Layers

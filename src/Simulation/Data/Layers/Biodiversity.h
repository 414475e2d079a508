#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "biodiversity" layer.
class Biodiversity : public Layer {
  public:
    // Its rows and buffers, at any size.
    static const Shape& shape();
    Biodiversity(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string> &channelNames() const override;
};

} // namespace Simulation::Data::Layers

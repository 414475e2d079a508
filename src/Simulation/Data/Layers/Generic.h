#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// A layer of up to four float rows whose name and row count its creator picks.
class Generic : public Layer {
  public:
    Generic(int rowCount, std::string name, glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string> &channelNames() const override;
};

} // namespace Simulation::Data::Layers

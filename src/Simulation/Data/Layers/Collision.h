#pragma once

#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// The "collision" layer of the collision sandbox: one particle a cell, its
// position and whether it is active, its velocity and its acceleration.
class Collision : public Layer {
public:
    // Its rows and buffers, at any size.
    static const Shape& shape();
    Collision(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string>& channelNames() const override;
};

} // namespace Simulation::Data::Layers

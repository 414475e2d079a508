#pragma once

#include "Simulation/Data/Layers/Layer.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace Tests::SimulationTest {

// A one-row layer of four unsigned 32-bit channels, built as a generic layer
// is, for the unsigned compute check.
class OutputLayer : public Simulation::Data::Layers::Layer {
public:
    OutputLayer(std::string name, glm::ivec2 size);

    const std::vector<std::string>& channelNames() const override;
};

} // namespace Tests::SimulationTest

#pragma once

#include "Simulation/Data/Operations/Operation.h"

namespace Simulation::Worlds::Config {
class Animals;
}

namespace Simulation::Data::Operations {

// Per-species counts of each cell, from the animals layer's deer density and
// the animals per hectare of the configuration, into all four rows of the
// biodiversity layer.
class CalculateBiodiversity : public Operation {
public:
    static constexpr const char* fragmentProgram = "operations/plants/calculate_biodiversity.frag";

    // The layers and the section must outlive the operation.
    CalculateBiodiversity(Layers::Layer& animals, Layers::Layer& biodiversity, const Worlds::Config::Animals& section);

    void setUniforms() override;

    const Worlds::Config::Animals* section;
};

} // namespace Simulation::Data::Operations

#pragma once

#include "Simulation/Data/Operations/Operation.h"

namespace Simulation::Data::Operations {

// The deer density the land of each cell supports, from the water and lava
// layers' row 0, into the animals layer.
class GenerateAnimals : public Operation {
public:
    static constexpr const char* fragmentProgram = "operations/plants/animals.frag";

    // The layers must outlive the operation.
    GenerateAnimals(Layers::Layer& animals, Layers::Layer& water, Layers::Layer& lava);
};

} // namespace Simulation::Data::Operations

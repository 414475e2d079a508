#pragma once

#include "Simulation/Data/Operations/Operation.h"

namespace Simulation::Data::Operations {

// How much shore each cell has: reads its own previous result and water row 0.
class CalculateCoastline : public Operation {
public:
    static constexpr const char* fragmentProgram = "operations/water/calculate_coastline.frag";

    // The layers must outlive the operation.
    CalculateCoastline(Layers::Layer& coastline, Layers::Layer& water);
};

} // namespace Simulation::Data::Operations

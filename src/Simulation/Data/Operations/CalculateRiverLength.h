#pragma once

#include "Simulation/Data/Operations/Operation.h"

namespace Simulation::Data::Operations {

// The length of river above each cell, carried one cell downstream a pass: reads its own previous result and water rows
// 0 to 2.
class CalculateRiverLength : public Operation {
public:
    static constexpr const char* fragmentProgram = "operations/water/calculate_river_length.frag";

    // The layers must outlive the operation.
    CalculateRiverLength(Layers::Layer& riverLength, Layers::Layer& water);
};

} // namespace Simulation::Data::Operations

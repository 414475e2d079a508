#pragma once

#include "Simulation/Objects/Components/Currency.h"

namespace Simulation::Objects::Components {

// One factor of a building's efficiency.
struct EfficiencyLine {
    double value1 = 0.0;
    double value2 = 0.0;
    double efficiency = 1.0;
    bool valid = false; // the line applies
    Currency::Type currency = Currency::NOTHING;
};

} // namespace Simulation::Objects::Components

#pragma once

#include "Simulation/Objects/Components/Currency.h"

namespace Simulation::Objects::Components {

// The settlement's treasury.
struct CurrencyRoot {
    Currency store;
    // Gains, losses and net change per currency as last computed.
    Currency positive;
    Currency negative;
    Currency overallDelta;
};

} // namespace Simulation::Objects::Components

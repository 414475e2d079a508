#pragma once

#include "Simulation/Objects/Components/Currency.h"

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Costs parked on a building: the next step charges them to the treasury
// and drops the record.
struct CostsCurrency {
    Components::Currency amounts;

    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems

#pragma once

namespace Simulation::Objects::Systems {

// Marks a building whose running costs are charged.
struct CostsCurrency {};

} // namespace Simulation::Objects::Systems

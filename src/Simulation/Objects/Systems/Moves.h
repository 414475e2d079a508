#pragma once

namespace Simulation::Objects::Systems {

// Marks an object whose place in the spatial index is refreshed every step.
struct Moves {};

} // namespace Simulation::Objects::Systems

#pragma once

namespace Simulation::Objects::Systems {

// Marks an object whose Animatable follows its State.
struct Animates {};

} // namespace Simulation::Objects::Systems

#pragma once

namespace Simulation::Objects {
class Registry;
}

namespace Simulation::Objects::Systems {

// One object step's systems, in their fixed order, then the spatial index's
// upkeep and the data cache's work. Sets the step's time scale first.
void runAll(Registry& registry);

// The factor by which a step's currency flows are scaled: the time since the
// last step in frames of 16.66 ms, kept to 0.5 to 10 frames, times the
// fast-forward speed.
double stepTimeScale(double elapsedMilliseconds, double speed);

} // namespace Simulation::Objects::Systems

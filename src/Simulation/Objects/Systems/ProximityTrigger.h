#pragma once

namespace Simulation::Objects::Systems {

// An animal that reacts to running animals nearby.
struct ProximityTrigger {
    float cooldown = 0.0f; // seconds before it may fire again
};

} // namespace Simulation::Objects::Systems

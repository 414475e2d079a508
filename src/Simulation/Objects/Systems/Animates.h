#pragma once

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Marks an object whose Animatable follows its State.
struct Animates {
    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems

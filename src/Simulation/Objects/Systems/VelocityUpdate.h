#pragma once

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Marks an object whose Velocity and Location the velocity update advances.
struct VelocityUpdate {
    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems

#pragma once

namespace Simulation::Objects::Systems {

// Marks an object whose Velocity and Location the velocity update advances.
struct VelocityUpdate {};

} // namespace Simulation::Objects::Systems

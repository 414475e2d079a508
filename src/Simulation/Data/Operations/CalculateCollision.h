#pragma once

#include "Simulation/Data/Operations/Operation.h"

namespace Simulation::Data::Operations {

// One step of the collision sandbox's particles: reads the position,
// velocity and acceleration rows of the collision layer and writes the next
// ones.
class CalculateCollision : public Operation {
public:
    static constexpr const char* fragmentProgram = "operations/collision/calculate.frag";
    static constexpr float defaultTimestep = 0.01f;

    // The layer must outlive the operation.
    explicit CalculateCollision(Layers::Layer& collision);

    void setUniforms() override;
    void setTimestep(float value);

    // The wall the particles are held inside, one value for every collision
    // pass; the sandbox screen moves it.
    static float& wallPosition();

    bool timestepSet = false;
    float timestep = defaultTimestep;
};

} // namespace Simulation::Data::Operations

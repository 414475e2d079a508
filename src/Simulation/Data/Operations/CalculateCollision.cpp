/*
 * Runs one particle step as a fragment pass whose three input rows and target all belong to the
 * collision layer. The force constants are fixed here; only the timestep, held per operation, and
 * the wall position, shared by all operations, can vary.
 */
#include "Simulation/Data/Operations/CalculateCollision.h"

#include "Simulation/Data/Operations/RenderPrograms.h"

namespace Simulation::Data::Operations {

CalculateCollision::CalculateCollision(Layers::Layer& collision)
    : Operation({{&collision, 0}, {&collision, 1}, {&collision, 2}}, collision,
                getRenderProgram(vertexProgram, fragmentProgram)) {}

float& CalculateCollision::wallPosition() {
    static float position = 16.0f;
    return position;
}

void CalculateCollision::setTimestep(float value) {
    timestep = value;
    timestepSet = true;
}

void CalculateCollision::setUniforms() {
    Operation::setUniforms();
    program->uniform("RIGIDITY", 1.0f);
    // Until setTimestep has been called, defaultTimestep is sent, even if the timestep field was
    // written directly.
    program->uniform("TIMESTEP", timestepSet ? timestep : defaultTimestep);
    program->uniform("CLOSENESS_FORCE", 20.0f);
    program->uniform("GRAVITY_FORCE", 1.0f);
    program->uniform("VELOCITY_DAMP", 0.05f);
    program->uniform("ANGLE_FORCE", 160.0f);
    program->uniform("CLOSENESS_RAMP_DISTANCE", 0.5f);
    program->uniform("WALL_FORCE", 20.0f);
    program->uniform("ALLOWED_CURVE", 0.55f);
    program->uniform("TOUCHING_FORCE", 20.0f);
    program->uniform("WALL_POSITION", wallPosition());
}

} // namespace Simulation::Data::Operations

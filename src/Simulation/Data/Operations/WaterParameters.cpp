/*
 * Gathers the uniforms the water passes share, so that one call brings a program up to date.
 */
#include "Simulation/Data/Operations/WaterParameters.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data::Operations {

void setWaterPassUniforms(const Kit::gl::GlslProg& program) {
    simulationParameters().setWaterUniforms(program);
    // Looked up on each call, so a switched debug method takes effect the next time uniforms are
    // sent.
    program.uniform("WRITE_DEBUG", debugMethod() == DebugMethod::WATER);
    for (const auto& rock : Layers::rockTypes())
        rock.setUniforms(program);
}

} // namespace Simulation::Data::Operations

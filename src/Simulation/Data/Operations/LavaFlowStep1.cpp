/*
 * Sets up the first lava compute pass and sends its uniforms. The constructor binds four lava rows
 * for both sampling and writing but water's row 0 for sampling alone, and takes the work groups
 * from the lava layer's size. The uniform function is shared with the second pass.
 */
#include "Simulation/Data/Operations/LavaFlowStep1.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data::Operations {

LavaFlowStep1::LavaFlowStep1(Layers::Layer& lava, Layers::Layer& water)
    : ComputeOperation({LayerBinding(lava, {{0, Access::ReadWrite},
                                            {1, Access::ReadWrite},
                                            {2, Access::ReadWrite},
                                            {3, Access::ReadWrite}}),
                        LayerBinding(water, {{0, Access::Read}})},
                       getComputeProgram(programName), workGroupsFor(lava.size)) {}

void setLavaUniforms(const Kit::gl::GlslProg& program) {
    // The tunables are read anew on every call, so a changed parameter reaches the program the
    // next time the uniforms are set. The literals below are not tunable.
    const SimulationParameters& parameters = simulationParameters();
    program.uniform("TIMESTEP", parameters.lavaTimestep);
    program.uniform("FLOW_PERCENT", parameters.lavaFlowPercent);
    program.uniform("FLOW_CUTOFF", parameters.lavaFlowCutoff);
    program.uniform("MAX_FLOW_PERCENT_PER_STEP", 0.25f);
    program.uniform("HEIGHT_DIFFERENTIAL_FOR_MAX_FLOW", 16.0f);
    program.uniform("MIN_LAVA_REMAINING", 1.0f);
    program.uniform("WATER_IMPACT", parameters.lavaWaterImpact);
    program.uniform("TEXTURE_FLOW_RATE", 0.25f);
}

void LavaFlowStep1::setUniforms() {
    ComputeOperation::setUniforms();
    setLavaUniforms(*program);
}

} // namespace Simulation::Data::Operations

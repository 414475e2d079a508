/*
 * Sets up the second lava compute pass, which writes water and two rock property rows besides the
 * lava. It reuses the first pass's uniform function and then replaces the time step.
 */
#include "Simulation/Data/Operations/LavaFlowStep2.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"

namespace Simulation::Data::Operations {

LavaFlowStep2::LavaFlowStep2(Layers::Layer& lava, Layers::Layer& water, Layers::Layer& rockProperties, bool advance)
    : ComputeOperation({LayerBinding(lava, {{0, Access::ReadWrite},
                                            {1, Access::ReadWrite},
                                            {2, Access::ReadWrite},
                                            {3, Access::ReadWrite}}),
                        LayerBinding(water, {{0, Access::ReadWrite}}),
                        LayerBinding(rockProperties, {{0, Access::ReadWrite}, {1, Access::ReadWrite}})},
                       getComputeProgram(programName), workGroupsFor(lava.size)),
      advance(advance) {}

void LavaFlowStep2::setUniforms() {
    ComputeOperation::setUniforms();
    setLavaUniforms(*program);
    // Must stay after setLavaUniforms, which sends lavaTimestep under the same name: the last
    // value sent is the one the dispatch uses. `advance` is looked up here, so changing it affects
    // the next time the uniforms are set.
    program->uniform("TIMESTEP", advance ? 1.0f : 0.0f);
}

} // namespace Simulation::Data::Operations

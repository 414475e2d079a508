/*
 * Sets up the first water pass: the constructor declares which layer rows the shader touches, and
 * setUniforms supplies its parameters before the dispatch.
 */
#include "Simulation/Data/Operations/WaterFlowStep1.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/WaterParameters.h"

namespace Simulation::Data::Operations {

// Row 3 of the water layer is only read here; the second pass is the one that writes it. The
// number of work groups follows the water layer's size.
WaterFlowStep1::WaterFlowStep1(Layers::Layer& water, Layers::Layer& flood)
    : ComputeOperation({LayerBinding(water, {{0, Access::ReadWrite},
                                             {1, Access::ReadWrite},
                                             {2, Access::ReadWrite},
                                             {3, Access::Read}}),
                        LayerBinding(flood, {{0, Access::ReadWrite}})},
                       getComputeProgram(programName), workGroupsFor(water.size)) {}

void WaterFlowStep1::setUniforms() {
    ComputeOperation::setUniforms();
    setWaterPassUniforms(*program);
}

} // namespace Simulation::Data::Operations

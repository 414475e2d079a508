/*
 * Sets up a single work group that writes the activation marks and the sentinels' back texture.
 * That texture is looked up at construction, not at dispatch, so build the operation for the
 * buffers as they then stand.
 */
#include "Simulation/Data/Operations/IceFlowSetup.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputePrograms.h"

namespace Simulation::Data::Operations {

IceFlowSetup::IceFlowSetup(Layers::Layer& iceActivation, Layers::Layer& sentinals)
    : ComputeOperation({LayerBinding(iceActivation, {{0, Access::Write}}),
                        LayerBinding(sentinals, {{0, Access::Read}}),
                        LayerBinding(sentinals.getBackData()->textures[0].texture, {{0, Access::Write}})},
                       getComputeProgram(programName), {1, 1, 1}) {}

} // namespace Simulation::Data::Operations

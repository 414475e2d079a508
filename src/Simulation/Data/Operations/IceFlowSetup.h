#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// Clears the ice-activation marks before the ice pass sets them again. One
// work group, whatever the world's size: the activation grid has one cell per
// display chunk. The sentinel layer's back buffer is bound as a plain
// texture, so it is not swapped afterwards.
class IceFlowSetup : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/ice/setup.glsl";

    // The layers must outlive the operation.
    IceFlowSetup(Layers::Layer& iceActivation, Layers::Layer& sentinals);
};

} // namespace Simulation::Data::Operations

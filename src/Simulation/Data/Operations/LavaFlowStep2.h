#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// The second lava pass: moves the lava along the first pass's flows, cools
// it, and turns lava that has stopped into igneous rock that raises the land.
// Without `advance` it runs with a time step of 0: nothing moves or cools,
// but the land and display values are brought in line after an edit.
class LavaFlowStep2 : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/lava/flow_step2.glsl";

    // The layers must outlive the operation.
    LavaFlowStep2(Layers::Layer& lava, Layers::Layer& water, Layers::Layer& rockProperties, bool advance);

    void setUniforms() override;

    bool advance;
};

} // namespace Simulation::Data::Operations

#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// The first lava pass: the lava's flows to its four neighbours.
class LavaFlowStep1 : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/lava/flow_step1.glsl";

    // The layers must outlive the operation.
    LavaFlowStep1(Layers::Layer& lava, Layers::Layer& water);

    void setUniforms() override;
};

// The lava tunables and constants both passes send, in this order;
// "TIMESTEP" is the tunable, which the second pass then overrides.
void setLavaUniforms(const Kit::gl::GlslProg& program);

} // namespace Simulation::Data::Operations

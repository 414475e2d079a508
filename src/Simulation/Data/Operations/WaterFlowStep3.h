#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// The third water pass: land steeper than its material stands slumps to the
// lower neighbours.
class WaterFlowStep3 : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/flow_step3.glsl";

    // The configuration must outlive the operation.
    WaterFlowStep3(const Worlds::Config::Root& config, Layers::Layer& water, Layers::Layer& lava,
                   Layers::Layer& rockProperties, Layers::Layer& ice);

    void setUniforms() override;

    const Worlds::Config::Root* config;
};

} // namespace Simulation::Data::Operations

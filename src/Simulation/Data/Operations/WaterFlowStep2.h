#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Operations {

// The second water pass: moves water, sediment and flood water along the
// flows of the first, adds rain, evaporates, soaks into the ground, and
// erodes and deposits land.
class WaterFlowStep2 : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/flow_step2.glsl";

    // The configuration must outlive the operation.
    WaterFlowStep2(const Worlds::Config::Root& config, Layers::Layer& water, Layers::Layer& lava,
                   Layers::Layer& rockProperties, Layers::Layer& temperature, Layers::Layer& ice,
                   Layers::Layer& debugOutput, Layers::Layer& flood, float rainStrength);

    void setUniforms() override;

    const Worlds::Config::Root* config;
    float rainStrength;
};

} // namespace Simulation::Data::Operations

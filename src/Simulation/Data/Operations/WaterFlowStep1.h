#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

// The first water pass: the flows of water and flood water out of every cell,
// the primary flow direction and the groundwater's spread.
class WaterFlowStep1 : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/flow_step1.glsl";

    WaterFlowStep1(Layers::Layer& water, Layers::Layer& flood);

    void setUniforms() override;
};

} // namespace Simulation::Data::Operations

#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// Advances the rock properties from the water every simulation step: bare
// rock under water weathers, and a worn-through surface rock gives way to the
// next rock layer below it.
class CalculateRockProperties : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/calculate_rock_properties.glsl";

    // The layers must outlive the operation.
    CalculateRockProperties(Layers::Layer& water, Layers::Layer& rockProperties, Layers::Layer& debugOutput);

    void setUniforms() override;
};

} // namespace Simulation::Data::Operations

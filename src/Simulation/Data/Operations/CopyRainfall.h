#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// Puts the rainfall of one attribute (the one the eighth of the year maps)
// in force: into the rainfall layer's "totalRainfall" and, in water per
// step, into the water layer's "waterAdd", which the water passes rain down.
class CopyRainfall : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/copy_rainfall.glsl";

    // The layers must outlive the operation.
    CopyRainfall(Layers::Layer& rainfall, Layers::Layer& water, int currentAttribute);

    void setUniforms() override;

    int currentAttribute;
};

} // namespace Simulation::Data::Operations

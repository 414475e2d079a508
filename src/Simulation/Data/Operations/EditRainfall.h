#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Worlds/WorldEdit.h"

namespace Simulation::Worlds::Config {
class Rainfall;
}

namespace Simulation::Data::Operations {

// One brush stroke of rainfall: raises or lowers the stroke's attribute
// (pattern) of the rainfall layer around its centre.
class EditRainfall : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/edit_rainfall.glsl";

    // The layer and the rainfall section must outlive the operation; the
    // section's mappings are read when the pass is dispatched.
    EditRainfall(const Worlds::WorldEdit& edit, Layers::Layer& rainfall,
                 const Worlds::Config::Rainfall& configuration);

    void setUniforms() override;

    Worlds::WorldEdit edit;
    int resolution;
    const Worlds::Config::Rainfall* configuration;
};

} // namespace Simulation::Data::Operations

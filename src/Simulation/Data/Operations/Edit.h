#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Worlds/WorldEdit.h"

namespace Simulation::Data::Operations {

// One brush stroke of terrain, water, lava, rock or ice. What each method and
// object does is the edit shader's; see Worlds::EditMethod and EditObject.
class Edit : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/edit.compute";

    // The layers must outlive the operation.
    Edit(const Worlds::WorldEdit& edit, Layers::Layer& water, Layers::Layer& lava, Layers::Layer& rockProperties,
         Layers::Layer& ice);

    void setUniforms() override;

    Worlds::WorldEdit edit;
    float cellSize;
};

} // namespace Simulation::Data::Operations

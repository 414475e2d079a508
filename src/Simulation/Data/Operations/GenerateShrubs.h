#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/PlantPlacement.h"

namespace Simulation::Data::Operations {

// One shrub or none per candidate of a shrubs chunk, from the cell's biomes'
// shrub slots and grass, never on a cell that holds a tree.
class GenerateShrubs : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/plants/shrubs.glsl";

    // The layers must outlive the operation; the palette is the biomes
    // manager's.
    GenerateShrubs(Layers::Layer& plants, Layers::Layer& water, Layers::Layer& biome, Layers::Layer& shrubs,
                   Layers::Layer& trees, Layers::Layer& debugOutput);

    void setUniforms() override;
    void dispatch() override;

private:
    PlantPlacement::Tables tables;
};

} // namespace Simulation::Data::Operations

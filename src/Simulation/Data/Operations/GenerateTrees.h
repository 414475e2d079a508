#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/PlantPlacement.h"

namespace Simulation::Data::Operations {

// One tree or none per candidate of a trees chunk, from the cell's two
// biomes (their coverage and cumulative tree slots) and the water over it.
class GenerateTrees : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/plants/trees.glsl";

    // The layers must outlive the operation; the palette is the biomes
    // manager's.
    GenerateTrees(Layers::Layer& plants, Layers::Layer& water, Layers::Layer& biome, Layers::Layer& trees,
                  Layers::Layer& debugOutput);

    void setUniforms() override;
    // The biomes manager's buffers, the tables viewing them and the noise
    // texture, then the pass.
    void dispatch() override;

private:
    PlantPlacement::Tables tables;
};

} // namespace Simulation::Data::Operations

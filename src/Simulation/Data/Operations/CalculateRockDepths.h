#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

#include <memory>

namespace Kit::gl {
class TextureBase;
}

namespace Simulation::Data::Stores {
class Manager;
}

namespace Simulation::Data::Operations {

// Rebuilds the "rockDepths" volume from the land, lava and rock layers: the
// whole grid, or one of 16 tiles (4 x 4, column by column) per step.
class CalculateRockDepths : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_rock_depths.glsl";
    static constexpr int tilesPerSide = 4;

    // The layers must outlive the operation.
    CalculateRockDepths(std::shared_ptr<Kit::gl::TextureBase> rockDepths, Layers::Layer& water, Layers::Layer& lava,
                        Layers::Layer& rockProperties, Layers::Layer& debugOutput, bool full, int step);

    // Fetches "water", "rockProperties", "debugOutput" and "lava" as they are
    // and the named "rockDepths", and runs the pass once; without all five it
    // reports "could not run" and returns false.
    static bool calculate(Stores::Manager& manager, int resolution, bool full, int step);

    void setUniforms() override;
};

} // namespace Simulation::Data::Operations

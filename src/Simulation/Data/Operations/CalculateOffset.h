#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// Moves the grid points of the terrain towards river channels, picks each
// square's diagonal along the flow, and writes the land and water normals
// into the "normals" volume (slice 0 land, slice 1 water surface).
class CalculateOffset : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/water/calculate_offset.glsl";

    // The layers and the volume must outlive the operation.
    CalculateOffset(Layers::Layer& water, Layers::Layer& waterOffset, std::shared_ptr<Kit::gl::TextureBase> normals,
                    Layers::Layer& debugOutput);

    void setUniforms() override;
};

} // namespace Simulation::Data::Operations

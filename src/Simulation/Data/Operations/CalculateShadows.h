#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Graphics {
class Lighting;
}

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

// Fills both shadow maps from the terrain's heights, one line of cells along
// the sun's direction per invocation.
class CalculateShadows : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_shadows.glsl";

    CalculateShadows(Layers::Layer& terrain, Layers::Layer& shadows, Graphics::Lighting& lighting);

    void setUniforms() override;
    // Also binds the heights for loading, on the image unit after the two maps.
    void dispatch() override;

    // Work groups of 64 lines per shadow map, enough for the longer side.
    static int groupSizeFor(glm::ivec2 size);

    Graphics::Lighting* lighting;
    int groupSize;
};

} // namespace Simulation::Data::Operations

#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

namespace Simulation::Data::Operations {

// Fills one plants chunk: the land and water heights under every candidate
// position, by the same two-triangle surface the terrain draws, and the
// candidate's random displacement.
class GeneratePlants : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/plants/calculate_plants.glsl";

    // "Plants Random Offset", false at start (developer debug window).
    static bool& useRandomOffset();

    // The layers must outlive the operation.
    GeneratePlants(Layers::Layer& water, Layers::Layer& waterOffset, Layers::Layer& plants);

    void setUniforms() override;
    void dispatch() override;
};

} // namespace Simulation::Data::Operations

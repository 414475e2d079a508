#pragma once

#include "Simulation/Data/Operations/ComputeOperation.h"

#include <vector>

namespace Graphics {
class Lighting;
}

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

// The ambient light of every cell, or of one quarter of the map a call.
class CalculateLighting : public ComputeOperation {
public:
    static constexpr const char* programName = "operations/calculate_lighting.glsl";
    // Taken while the debug method is the lighting's: the same pass that also
    // fills the debug rows. The plain one carries no debug stores at all.
    static constexpr const char* debugProgramName = "operations/calculate_lighting_debug.glsl";
    // A call that is not of the whole map computes one of 2 x 2 quarters,
    // by its step: calls of four steps in a row cover the map.
    static constexpr int quartersPerSide = 2;
    static constexpr int quarterCount = quartersPerSide * quartersPerSide;
    // The quarter (0..3) a call of step `step` computes.
    static constexpr int quarterOf(int step) { return tileOf(step, quartersPerSide); }

    CalculateLighting(Layers::Layer& terrain, Layers::Layer& lighting, Layers::Layer& debugOutput,
                      Graphics::Lighting& state, bool full, int step);

    void setUniforms() override;
    // Also binds the heights for loading, on the image unit after the written rows.
    void dispatch() override;

    // Where a cell looks for terrain that hides its sky: eight directions at
    // distances 1, 2, 4 and 16.
    static const std::vector<glm::ivec2>& occlusionOffsets();
    // "Occlusion Lighting Ratio" of the developer window, 1.5 at start.
    static float& occlusionLightingRatio();

    Graphics::Lighting* lighting;
};

} // namespace Simulation::Data::Operations

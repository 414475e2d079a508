#pragma once

#include "Graphics/LightingPasses.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Simulation::Data::Operations {

// The simulation's side of the scene lighting: makes the shadows and
// lighting layers and runs their passes for Graphics::Lighting.
//
// Both passes are asked for every frame, but what they read (the heights,
// the sun's two shadow directions, the settings, the layers themselves)
// changes far less often: the world steps a fraction of the frames and the
// shadow directions move in steps of the sun. A pass whose inputs are as
// they were at its last run would write what its layer already holds, so it
// is not run. The lighting pass computes a quarter of the map a call: it is
// run until every quarter has been computed since its inputs last changed.
class TerrainLightingPasses : public Graphics::LightingPasses {
public:
    std::unique_ptr<Graphics::LightingLayer> createShadowLayer(glm::ivec2 size, glm::ivec2 offset,
                                                               int resolution) override;
    std::unique_ptr<Graphics::LightingLayer> createLightingLayer(glm::ivec2 size, glm::ivec2 offset,
                                                                 int resolution) override;
    void calculateShadows(Layer& base, Graphics::LightingLayer& shadows, Graphics::Lighting& lighting) override;
    void calculateLighting(Layer& base, Graphics::LightingLayer& target, Layer& second, Graphics::Lighting& lighting,
                           bool flag, uint32_t stepCount) override;

    // How many times each pass has been dispatched.
    std::uint64_t shadowRuns = 0;
    std::uint64_t lightingRuns = 0;

    // All a pass's output depends on. Nothing but its pass writes a
    // lighting layer, so the layer itself is enough of it.
    struct Inputs {
        const void* program = nullptr;
        const Layer* heights = nullptr;
        unsigned heightsTexture = 0;
        std::uint64_t heightsWrites = 0;
        const Layer* target = nullptr;
        // The debugging program also fills the world's two debug rows, which
        // other passes may write as well: their counts just after the run,
        // so that its own writes are no change and any other write is one.
        std::vector<std::uint64_t> debugRowWrites;
        glm::ivec2 size{0};
        int resolution = 0;
        glm::vec3 direction1{0.0f};
        glm::vec3 direction2{0.0f};
        float occlusionRatio = 0.0f;
        bool ambientOcclusion = false;

        bool operator==(const Inputs&) const = default;
    };

private:
    std::optional<Inputs> shadowInputs;
    std::optional<Inputs> lightingInputs;
    // Bit q: quarter q computed from lightingInputs.
    unsigned quartersDone = 0;
};

} // namespace Simulation::Data::Operations

#pragma once

#include "Graphics/LightingPasses.h"

namespace Simulation::Data::Operations {

// The simulation's side of the scene lighting: makes the shadows and
// lighting layers and runs their passes for Graphics::Lighting.
class TerrainLightingPasses : public Graphics::LightingPasses {
public:
    std::unique_ptr<Graphics::LightingLayer> createShadowLayer(glm::ivec2 size, glm::ivec2 offset,
                                                               int resolution) override;
    std::unique_ptr<Graphics::LightingLayer> createLightingLayer(glm::ivec2 size, glm::ivec2 offset,
                                                                 int resolution) override;
    void calculateShadows(Layer& base, Graphics::LightingLayer& shadows, Graphics::Lighting& lighting) override;
    void calculateLighting(Layer& base, Graphics::LightingLayer& target, Layer& second, Graphics::Lighting& lighting,
                           bool flag, uint32_t stepCount) override;
};

} // namespace Simulation::Data::Operations

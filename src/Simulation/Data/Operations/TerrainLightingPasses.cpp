#include "Simulation/Data/Operations/TerrainLightingPasses.h"

#include "Simulation/Data/Layers/Lighting.h"
#include "Simulation/Data/Layers/Shadows.h"
#include "Simulation/Data/Operations/CalculateLighting.h"
#include "Simulation/Data/Operations/CalculateShadows.h"
#include "Util/Assert.h"

namespace Simulation::Data::Operations {

std::unique_ptr<Graphics::LightingLayer> TerrainLightingPasses::createShadowLayer(glm::ivec2 size, glm::ivec2 offset,
                                                                                  int resolution) {
    return std::make_unique<Layers::Shadows>(size, offset, resolution);
}

std::unique_ptr<Graphics::LightingLayer> TerrainLightingPasses::createLightingLayer(glm::ivec2 size,
                                                                                    glm::ivec2 offset,
                                                                                    int resolution) {
    return std::make_unique<Layers::Lighting>(size, offset, resolution);
}

void TerrainLightingPasses::calculateShadows(Layer& base, Graphics::LightingLayer& shadows,
                                             Graphics::Lighting& lighting) {
    auto* layer = dynamic_cast<Layers::Shadows*>(&shadows);
    DH_ASSERT(layer != nullptr, "shadows layer of another kind");
    if (layer)
        CalculateShadows(base, *layer, lighting).dispatch();
}

void TerrainLightingPasses::calculateLighting(Layer& base, Graphics::LightingLayer& target, Layer& second,
                                              Graphics::Lighting& lighting, bool flag, uint32_t stepCount) {
    auto* layer = dynamic_cast<Layers::Lighting*>(&target);
    DH_ASSERT(layer != nullptr, "lighting layer of another kind");
    if (layer)
        CalculateLighting(base, *layer, second, lighting, flag, int(stepCount)).dispatch();
}

} // namespace Simulation::Data::Operations

#pragma once

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kit::gl {
class Texture2d;
}

// The simulation's layers travel through the lighting untouched; the
// graphics library never looks inside them.
namespace Simulation::Data::Layers {
class Layer;
}

namespace Graphics {

class Lighting;

// A GPU layer the lighting keeps: it only needs the textures of its current buffer.
class LightingLayer {
public:
    virtual ~LightingLayer() = default;
    virtual std::shared_ptr<Kit::gl::Texture2d> getTexture(std::size_t index) const = 0;
};

// The shadow and lighting layers and their compute passes live with the
// simulation's data, which sits above the graphics library; the owner of a
// lighting hands it these so the lighting can make and run them.
class LightingPasses {
public:
    using Layer = Simulation::Data::Layers::Layer;

    virtual ~LightingPasses() = default;

    // Two textures: the first and the second shadow map.
    virtual std::unique_ptr<LightingLayer> createShadowLayer(glm::ivec2 size, glm::ivec2 offset, int resolution) = 0;
    // One texture of lighting data.
    virtual std::unique_ptr<LightingLayer> createLightingLayer(glm::ivec2 size, glm::ivec2 offset, int resolution) = 0;

    virtual void calculateShadows(Layer& base, LightingLayer& shadows, Lighting& lighting) = 0;
    virtual void calculateLighting(Layer& base, LightingLayer& target, Layer& second, Lighting& lighting, bool flag,
                                   uint32_t stepCount) = 0;
};

} // namespace Graphics

#pragma once

#include "Graphics/LightingPasses.h"
#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// "shadows": one map per shadow direction of the sun, each holding how far a
// cell lies below the horizon the terrain casts (0 where lit).
class Shadows : public Layer, public Graphics::LightingLayer {
public:
    Shadows(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string>& channelNames() const override;
    std::shared_ptr<Kit::gl::Texture2d> getTexture(std::size_t index) const override;
};

} // namespace Simulation::Data::Layers

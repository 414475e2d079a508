#pragma once

#include "Graphics/LightingPasses.h"
#include "Simulation/Data/Layers/Layer.h"

namespace Simulation::Data::Layers {

// "lighting": the share of ambient light each cell receives.
class Lighting : public Layer, public Graphics::LightingLayer {
public:
    Lighting(glm::ivec2 size, glm::ivec2 offset, int resolution);

    const std::vector<std::string>& channelNames() const override;
    std::shared_ptr<Kit::gl::Texture2d> getTexture(std::size_t index) const override;
};

} // namespace Simulation::Data::Layers

/*
 * Sets up a single-buffered layer of two GL_RG16 rows, four normalized 16-bit channels in all, and
 * hands out its textures by index, with at() checking that the index exists.
 */
#include "Simulation/Data/Layers/Shadows.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Shadows::Shadows(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RG16, GL_RG16}), size, offset, resolution, "shadows", LayerOptions{false, false}) {}

const std::vector<std::string>& Shadows::channelNames() const {
    static const std::vector<std::string> names{"shadows", "unused", "unused", "unused"};
    return names;
}

std::shared_ptr<Kit::gl::Texture2d> Shadows::getTexture(std::size_t index) const {
    return getGPUData()->textures.at(index).texture;
}

} // namespace Simulation::Data::Layers

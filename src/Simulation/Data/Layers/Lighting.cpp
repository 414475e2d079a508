/*
 * Sets up a layer in GL_R8, which stores one normalized 8-bit channel, so only the first of its
 * four channel names has storage, and hands its textures out by index.
 */
#include "Simulation/Data/Layers/Lighting.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Lighting::Lighting(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "lighting", GL_R8, {glm::vec4(0.0f)}, false) {}

const std::vector<std::string>& Lighting::channelNames() const {
    static const std::vector<std::string> names{"lighting", "unused", "unused", "unused"};
    return names;
}

std::shared_ptr<Kit::gl::Texture2d> Lighting::getTexture(std::size_t index) const {
    return getGPUData()->textures.at(index).texture;
}

} // namespace Simulation::Data::Layers

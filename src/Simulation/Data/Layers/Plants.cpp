/*
 * Describes a single-buffered layer of two float rows, four channels and then one, through a shape
 * built on first use, which the constructor passes to Layer along with the size.
 */
#include "Simulation/Data/Layers/Plants.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Plants::shape() {
    static const Shape kind = Shape{componentsOf({GL_RGBA32F, GL_R32F}), LayerOptions{false, false}};
    return kind;
}

Plants::Plants(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "plants") {}

const std::vector<std::string>& Plants::channelNames() const {
    static const std::vector<std::string> names{
        "height", "waterHeight", "randomOffsetX", "randomOffsetZ", "dataPosX", "dataPosZ", "yNormal", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

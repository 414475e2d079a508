/*
 * Describes a double-buffered layer of one 32-bit unsigned integer channel, which shaders must
 * read through an unsigned integer sampler or image, as its values are not normalized.
 */
#include "Simulation/Data/Layers/Sentinals.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Sentinals::shape() {
    static const Shape kind = Shape{componentsOf({GL_R32UI}), LayerOptions{true, true}};
    return kind;
}

Sentinals::Sentinals(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "sentinals") {}

const std::vector<std::string>& Sentinals::channelNames() const {
    static const std::vector<std::string> names{"iceTimestep"};
    return names;
}

} // namespace Simulation::Data::Layers

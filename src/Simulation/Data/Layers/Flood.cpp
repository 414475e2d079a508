/*
 * Describes a double-buffered layer with a framebuffer, made of one row of four channels.
 */
#include "Simulation/Data/Layers/Flood.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Flood::shape() {
    // GL_RGBA16 is normalised: values are held within 0 to 1, in steps of 1 / 65535.
    static const Shape kind = Shape{componentsOf({GL_RGBA16}), LayerOptions{true, true}};
    return kind;
}

Flood::Flood(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "flood") {}

const std::vector<std::string>& Flood::channelNames() const {
    static const std::vector<std::string> names{"flows0", "flows1", "flows2", "flows3"};
    return names;
}

} // namespace Simulation::Data::Layers

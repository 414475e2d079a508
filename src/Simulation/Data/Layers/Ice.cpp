/*
 * Describes ice as three rows, RGBA32F, RG32F and RG8, with both layer options on. The shape is
 * built on first use and the constructor reuses it afterwards.
 */
#include "Simulation/Data/Layers/Ice.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Ice::shape() {
    static const Shape kind = Shape{componentsOf({GL_RGBA32F, GL_RG32F, GL_RG8}), LayerOptions{true, true}};
    return kind;
}

Ice::Ice(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "ice") {}

const std::vector<std::string>& Ice::channelNames() const {
    static const std::vector<std::string> names{"height", "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

/*
 * Describes a layer of one RG8 row with both layer options off. It therefore has a single buffer,
 * and getBackData returns the same one as getGPUData.
 */
#include "Simulation/Data/Layers/IceActivation.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& IceActivation::shape() {
    static const Shape kind = Shape{componentsOf({GL_RG8}), LayerOptions{false, false}};
    return kind;
}

IceActivation::IceActivation(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "iceActivation") {}

const std::vector<std::string>& IceActivation::channelNames() const {
    static const std::vector<std::string> names{"active", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

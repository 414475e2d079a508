/*
 * Supplies the fixed description the base Layer is built from: a uniform GL_RGBA32F shape and one
 * name per channel, both built on first use and then shared by every instance.
 */
#include "Simulation/Data/Layers/WaterOffset.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& WaterOffset::shape() {
    static const Shape kind = Shape::uniform(1, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

WaterOffset::WaterOffset(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "waterOffset") {}

const std::vector<std::string>& WaterOffset::channelNames() const {
    static const std::vector<std::string> names{"offsetX", "offsetY", "flipTriangles", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

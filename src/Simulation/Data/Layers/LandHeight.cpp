/*
 * Describes a double-buffered layer of a single RGBA32F row with a zero border colour. The shape
 * is a function-local static, built on the first call and then reused by the constructor.
 */
#include "Simulation/Data/Layers/LandHeight.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& LandHeight::shape() {
    static const Shape kind = Shape::uniform(1, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

LandHeight::LandHeight(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "landHeight") {}

const std::vector<std::string>& LandHeight::channelNames() const {
    static const std::vector<std::string> names{"height", "normalX", "normalZ", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

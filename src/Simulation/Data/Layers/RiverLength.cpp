/*
 * Describes a double-buffered layer of one four-channel float row with a zero border.
 */
#include "Simulation/Data/Layers/RiverLength.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& RiverLength::shape() {
    // With one row, only the first of the four border colours is used; Shape::uniform ignores the
    // rest.
    static const Shape kind = Shape::uniform(1, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

RiverLength::RiverLength(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "riverLength") {}

const std::vector<std::string>& RiverLength::channelNames() const {
    static const std::vector<std::string> names{"length", "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

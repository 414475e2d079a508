/*
 * Describes a layer of one row of four floats, of which the first channel alone has a name of its
 * own.
 */
#include "Simulation/Data/Layers/Coastline.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Coastline::shape() {
    static const Shape kind = Shape::uniform(1, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

Coastline::Coastline(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "coastline") {}

const std::vector<std::string>& Coastline::channelNames() const {
    // The fillers keep one name for each of the row's four channels.
    static const std::vector<std::string> names{"count", "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

/*
 * Describes a layer of one row of four 32-bit unsigned integer channels, and names those channels
 * in order for the base class, which receives the shape on construction.
 */
#include "Simulation/Data/Layers/Animals.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Animals::shape() {
    static const Shape kind = Shape::uniform(1, GL_RGBA32UI, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

Animals::Animals(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "animals") {}

const std::vector<std::string>& Animals::channelNames() const {
    // The last two names are equal, so a search by name cannot tell channels 2 and 3 apart.
    static const std::vector<std::string> names{"deerDensity", "shoreDensity", "unused", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

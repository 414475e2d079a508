#include "Simulation/Data/Layers/Animals.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Animals::Animals(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "animals", GL_RGBA32UI,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& Animals::channelNames() const {
    static const std::vector<std::string> names{"deerDensity", "shoreDensity", "unused", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

#include "Simulation/Data/Layers/RiverLength.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

RiverLength::RiverLength(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "riverLength", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& RiverLength::channelNames() const {
    static const std::vector<std::string> names{"length", "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

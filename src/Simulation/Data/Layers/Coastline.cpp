#include "Simulation/Data/Layers/Coastline.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Coastline::Coastline(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "coastline", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& Coastline::channelNames() const {
    static const std::vector<std::string> names{"count", "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

#include "Simulation/Data/Layers/LandHeight.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

LandHeight::LandHeight(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "landHeight", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& LandHeight::channelNames() const {
    static const std::vector<std::string> names{"height", "normalX", "normalZ", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

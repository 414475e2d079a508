#include "Simulation/Data/Layers/WaterOffset.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

WaterOffset::WaterOffset(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(1, size, offset, resolution, "waterOffset", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& WaterOffset::channelNames() const {
    static const std::vector<std::string> names{"offsetX", "offsetY", "flipTriangles", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

#include "Simulation/Data/Layers/Plants.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Plants::Plants(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RGBA32F, GL_R32F}), size, offset, resolution, "plants", LayerOptions{false, false}) {}

const std::vector<std::string>& Plants::channelNames() const {
    static const std::vector<std::string> names{
        "height", "waterHeight", "randomOffsetX", "randomOffsetZ", "dataPosX", "dataPosZ", "yNormal", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

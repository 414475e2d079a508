#include "Simulation/Data/Layers/Rainfall.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Rainfall::Rainfall(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RGBA16, GL_RGBA16, GL_RG16}), size, offset, resolution, "rainfall",
            LayerOptions{true, true}) {}

const std::vector<std::string>& Rainfall::channelNames() const {
    static const std::vector<std::string> names{
        "season1", "season2", "season3", "season4", "season5", "season6", "season7", "season8", "totalRainfall",
        "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

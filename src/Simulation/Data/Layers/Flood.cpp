#include "Simulation/Data/Layers/Flood.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Flood::Flood(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RGBA16}), size, offset, resolution, "flood", LayerOptions{true, true}) {}

const std::vector<std::string>& Flood::channelNames() const {
    static const std::vector<std::string> names{"flows0", "flows1", "flows2", "flows3"};
    return names;
}

} // namespace Simulation::Data::Layers

#include "Simulation/Data/Layers/IceActivation.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

IceActivation::IceActivation(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RG8}), size, offset, resolution, "iceActivation", LayerOptions{false, false}) {}

const std::vector<std::string>& IceActivation::channelNames() const {
    static const std::vector<std::string> names{"active", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

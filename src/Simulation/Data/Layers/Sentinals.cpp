#include "Simulation/Data/Layers/Sentinals.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Sentinals::Sentinals(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_R32UI}), size, offset, resolution, "sentinals", LayerOptions{true, true}) {}

const std::vector<std::string>& Sentinals::channelNames() const {
    static const std::vector<std::string> names{"iceTimestep"};
    return names;
}

} // namespace Simulation::Data::Layers

#include "Simulation/Data/Layers/Temperature.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Temperature::Temperature(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RG8, GL_RGBA16}), size, offset, resolution, "temperature", LayerOptions{true, true}) {}

const std::vector<std::string>& Temperature::channelNames() const {
    static const std::vector<std::string> names{
        "temperature", "yearlyAverage", "autumnStart", "autumnLength", "winterStart", "winterLength"};
    return names;
}

} // namespace Simulation::Data::Layers

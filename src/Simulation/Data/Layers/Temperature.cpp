/*
 * Describes a double-buffered layer whose two rows differ in precision: temperature and
 * yearlyAverage get 8 normalized bits each, while the four season channels get 16, six channels
 * matching the six names.
 */
#include "Simulation/Data/Layers/Temperature.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Temperature::shape() {
    static const Shape kind = Shape{componentsOf({GL_RG8, GL_RGBA16}), LayerOptions{true, true}};
    return kind;
}

Temperature::Temperature(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "temperature") {}

const std::vector<std::string>& Temperature::channelNames() const {
    static const std::vector<std::string> names{
        "temperature", "yearlyAverage", "autumnStart", "autumnLength", "winterStart", "winterLength"};
    return names;
}

} // namespace Simulation::Data::Layers

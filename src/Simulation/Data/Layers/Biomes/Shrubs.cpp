#include "Simulation/Data/Layers/Biomes/Shrubs.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

Shrubs::Shrubs(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(componentsOf({GL_RGBA32F, GL_RGBA32F}), size, offset, resolution, "shrubs", LayerOptions{false, false}) {}

const std::vector<std::string>& Shrubs::channelNames() const {
    static const std::vector<std::string> names{
        "texture", "type", "rotation", "height", "red", "green", "blue", "alpha"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

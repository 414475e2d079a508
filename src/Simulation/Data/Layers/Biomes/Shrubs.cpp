/*
 * Describes a layer of two rows of four floats, neither double buffered nor with a framebuffer,
 * and names its eight channels.
 */
#include "Simulation/Data/Layers/Biomes/Shrubs.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

const Shape& Shrubs::shape() {
    static const Shape kind = Shape{componentsOf({GL_RGBA32F, GL_RGBA32F}), LayerOptions{false, false}};
    return kind;
}

Shrubs::Shrubs(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "shrubs") {}

const std::vector<std::string>& Shrubs::channelNames() const {
    // Indices 0 to 3 are row 0; "red" at index 4 starts row 1.
    static const std::vector<std::string> names{
        "texture", "type", "rotation", "height", "red", "green", "blue", "alpha"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

/*
 * Describes a layer of two float rows with both layer options off, and names the eight channels
 * they hold.
 */
#include "Simulation/Data/Layers/Biomes/Trees.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

const Shape& Trees::shape() {
    static const Shape kind = Shape{componentsOf({GL_RGBA32F, GL_RGBA32F}), LayerOptions{false, false}};
    return kind;
}

Trees::Trees(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "trees") {}

const std::vector<std::string>& Trees::channelNames() const {
    // The first four names belong to row 0, and the colour from "red" to "alpha" fills row 1.
    static const std::vector<std::string> names{
        "texture", "type", "rotation", "height", "red", "green", "blue", "alpha"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

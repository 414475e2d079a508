/*
 * Describes a layer of four rows with four 32-bit float channels each, and names the sixteen
 * channels that result. The shape is built once and handed to the base class by each constructor.
 */
#include "Simulation/Data/Layers/Biodiversity.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Biodiversity::shape() {
    static const Shape kind = Shape::uniform(4, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

Biodiversity::Biodiversity(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "biodiversity") {}

const std::vector<std::string>& Biodiversity::channelNames() const {
    // Row by row, four names to a row: "treeCount" at index 8 is row 2, channel 0.
    static const std::vector<std::string> names{
        "deerCount", "crabCount", "ibexCount", "crocCount", "rabbitCount", "bearCount", "boarCount", "wolfCount",
        "treeCount", "grassCount", "swampCount", "unused1", "unused2", "unused3", "unused4", "unused5"};
    return names;
}

} // namespace Simulation::Data::Layers

/*
 * Describes a double-buffered layer of four-channel float rows, where only the first row's border
 * is not zero: it carries borderLandHeight in the land height channel.
 */
#include "Simulation/Data/Layers/Water.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Water::shape() {
    static const Shape kind = Shape::uniform(
        rows, GL_RGBA32F,
        {glm::vec4(borderLandHeight, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true);
    return kind;
}

Water::Water(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "water") {}

// Names are in row order, four to a row: floodSediment, at index 12, is row 3, channel 0.
const std::vector<std::string>& Water::channelNames() const {
    static const std::vector<std::string> names{
        "landHeight",           "waterHeight", "totalHeight", "waterDisplayHeight", "flows0",        "flows1",
        "flows2",               "flows3",      "primaryFlowDirection", "groundWater", "waterAdd", "debugOutput1",
        "floodSediment",        "sediment",    "floodHeight", "unused1"};
    return names;
}

} // namespace Simulation::Data::Layers

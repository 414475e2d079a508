/*
 * Describes a double-buffered layer of three rows whose 16-bit normalized formats hold values from
 * 0 to 1.
 */
#include "Simulation/Data/Layers/Rainfall.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Rainfall::shape() {
    static const Shape kind = Shape{componentsOf({GL_RGBA16, GL_RGBA16, GL_RG16}), LayerOptions{true, true}};
    return kind;
}

Rainfall::Rainfall(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "rainfall") {}

// Names run four to a row, so totalRainfall, at index 8, is channel 0 of the two-channel third
// row.
const std::vector<std::string>& Rainfall::channelNames() const {
    static const std::vector<std::string> names{
        "season1", "season2", "season3", "season4", "season5", "season6", "season7", "season8", "totalRainfall",
        "unused1", "unused2", "unused3"};
    return names;
}

} // namespace Simulation::Data::Layers

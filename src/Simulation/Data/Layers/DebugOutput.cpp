/*
 * Describes a layer of eight float channels and gives them numbered names.
 */
#include "Simulation/Data/Layers/DebugOutput.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& DebugOutput::shape() {
    static const Shape kind = Shape::uniform(2, GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)), false);
    return kind;
}

DebugOutput::DebugOutput(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "debugOutput") {}

const std::vector<std::string>& DebugOutput::channelNames() const {
    // The numbers in the names start at 1 and the indices at 0: "debugOutput5" is index 4, the
    // first channel of the second row of four.
    static const std::vector<std::string> names{
        "debugOutput1", "debugOutput2", "debugOutput3", "debugOutput4", "debugOutput5", "debugOutput6",
        "debugOutput7", "debugOutput8"};
    return names;
}

} // namespace Simulation::Data::Layers

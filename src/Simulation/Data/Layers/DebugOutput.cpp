#include "Simulation/Data/Layers/DebugOutput.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

DebugOutput::DebugOutput(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(2, size, offset, resolution, "debugOutput", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, false) {}

const std::vector<std::string>& DebugOutput::channelNames() const {
    static const std::vector<std::string> names{
        "debugOutput1", "debugOutput2", "debugOutput3", "debugOutput4", "debugOutput5", "debugOutput6",
        "debugOutput7", "debugOutput8"};
    return names;
}

} // namespace Simulation::Data::Layers

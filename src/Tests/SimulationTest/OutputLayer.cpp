/*
 * Fixes the base layer's settings for the check: a single row, integer texels and four channel
 * names.
 */
#include "Tests/SimulationTest/OutputLayer.h"

#include <epoxy/gl.h>

namespace Tests::SimulationTest {

OutputLayer::OutputLayer(std::string name, glm::ivec2 size)
    : Layer(1, size, {0, 0}, 1, std::move(name), GL_RGBA32UI, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true) {}

const std::vector<std::string>& OutputLayer::channelNames() const {
    // Static because the caller receives a reference that must outlive the call.
    static const std::vector<std::string> names{"a", "b", "c", "d"};
    return names;
}

} // namespace Tests::SimulationTest

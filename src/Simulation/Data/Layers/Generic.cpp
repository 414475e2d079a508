/*
 * Sets up a double-buffered layer of RGBA32F rows with zero border colours. Four colours are
 * passed whatever the row count, and the constructor asserts that the count does not exceed the
 * same four.
 */
#include "Simulation/Data/Layers/Generic.h"

#include "Util/Assert.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Generic::Generic(int rowCount, std::string name, glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(rowCount, size, offset, resolution, std::move(name), GL_RGBA32F, std::vector<glm::vec4>(4, glm::vec4(0.0f)),
            true) {
    DH_ASSERT(rowCount <= 4, "generic layers have at most four rows");
}

const std::vector<std::string>& Generic::channelNames() const {
    static const std::vector<std::string> names{"attribute1", "attribute2", "attribute3", "attribute4"};
    return names;
}

} // namespace Simulation::Data::Layers

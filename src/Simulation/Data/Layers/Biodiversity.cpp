#include "Simulation/Data/Layers/Biodiversity.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Biodiversity::Biodiversity(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(4, size, offset, resolution, "biodiversity", GL_RGBA32F,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& Biodiversity::channelNames() const {
    static const std::vector<std::string> names{
        "deerCount", "crabCount", "ibexCount", "crocCount", "rabbitCount", "bearCount", "boarCount", "wolfCount",
        "treeCount", "grassCount", "swampCount", "unused1", "unused2", "unused3", "unused4", "unused5"};
    return names;
}

} // namespace Simulation::Data::Layers

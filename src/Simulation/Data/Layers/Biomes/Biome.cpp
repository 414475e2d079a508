#include "Simulation/Data/Layers/Biomes/Biome.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

Biome::Biome(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(3, size, offset, resolution, "biome", GL_RGBA8,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& Biome::channelNames() const {
    static const std::vector<std::string> names{
        "biome1 id", "biome1 coverage", "biome1 tree colour", "biome1 underlay colour", "biome2 id",
        "biome2 coverage", "biome2 tree colour", "biome2 underlay colour", "grassColour", "grassCoverage",
        "shrubsColour", "marshCoverage"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

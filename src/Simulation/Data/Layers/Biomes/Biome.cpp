/*
 * Describes a layer of three rows with four 8-bit channels each, and names its twelve channels.
 * The order of the names matches the values of BiomeFormat.
 */
#include "Simulation/Data/Layers/Biomes/Biome.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

const Shape& Biome::shape() {
    static const Shape kind = Shape::uniform(3, GL_RGBA8, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

Biome::Biome(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "biome") {}

const std::vector<std::string>& Biome::channelNames() const {
    // Four names to a row, so "grassColour" at index 8 opens row 2, the row BiomeGrassFormat
    // holds.
    static const std::vector<std::string> names{
        "biome1 id", "biome1 coverage", "biome1 tree colour", "biome1 underlay colour", "biome2 id",
        "biome2 coverage", "biome2 tree colour", "biome2 underlay colour", "grassColour", "grassCoverage",
        "shrubsColour", "marshCoverage"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

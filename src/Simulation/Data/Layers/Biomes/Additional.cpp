/*
 * Describes a layer of four rows of unsigned integers, sixteen channels in all, whose leading
 * names come from the biome list.
 */
#include "Simulation/Data/Layers/Biomes/Additional.h"

#include "Simulation/Data/Layers/BiomeIds.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

const Shape& Additional::shape() {
    static const Shape kind = Shape::uniform(4, GL_RGBA32UI, std::vector<glm::vec4>(4, glm::vec4(0.0f)), true);
    return kind;
}

Additional::Additional(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "additional") {}

const std::vector<std::string>& Additional::channelNames() const {
    // The plant kinds' growth counters, then what no pass uses.
    static const std::vector<std::string> names = [] {
        // Taking the names from kindNames keeps each channel index equal to its plant kind's
        // number.
        std::vector<std::string> list(BiomeIds::kindNames.begin(), BiomeIds::kindNames.end());
        // Pads to the sixteen channels of four RGBA rows: ten kinds leave "unused1" to "unused6".
        for (int unused = 1; list.size() < 16; ++unused)
            list.push_back("unused" + std::to_string(unused));
        return list;
    }();
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

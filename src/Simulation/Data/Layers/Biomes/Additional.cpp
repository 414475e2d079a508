#include "Simulation/Data/Layers/Biomes/Additional.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers::Biomes {

Additional::Additional(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(4, size, offset, resolution, "additional", GL_RGBA32UI,
            {glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true) {}

const std::vector<std::string>& Additional::channelNames() const {
    static const std::vector<std::string> names{
        "temperateForest", "temperateGrass", "jungleForest", "borealForest", "tundraGrass", "mangroveForest",
        "swampForest", "swampGrass", "desertForest", "desertGrass", "unused1", "unused2", "unused3", "unused4",
        "unused5", "unused6"};
    return names;
}

} // namespace Simulation::Data::Layers::Biomes

#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace Simulation::Worlds::Config {

// What a world is made from: its name, the generators' seed, its resolution
// and its size in map units (its size in cells is the dimensions divided by
// the resolution's factor).
class Setup {
public:
    // The resolution the program configures for new worlds.
    static constexpr std::int32_t defaultResolution = 16;

    Setup() = default;
    Setup(std::string name, glm::ivec2 dimensions);
    virtual ~Setup() = default;

    void setDimensions(glm::ivec2 value) { dimensions = value; }

    std::string name;
    std::int32_t seed = 0;
    std::int32_t secondaryResolution = defaultResolution;
    std::int32_t resolution = defaultResolution;
    glm::ivec2 dimensions{0, 0};
};

} // namespace Simulation::Worlds::Config

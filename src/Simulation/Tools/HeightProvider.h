#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Simulation::Tools {

// How high the land or the water stands at a world position, which way the
// surface faces there and which grid square holds it, for code that needs
// heights on the CPU.
class HeightProvider {
public:
    virtual ~HeightProvider() = default;

    // kind 0: land, 1: displayed water surface, 2: total height, never below 0.
    virtual float height(glm::vec2 worldPosition, std::int32_t kind) = 0;
    // Unit normal facing up, as (x, height, y).
    virtual glm::vec3 normal(glm::vec2 worldPosition) = 0;
    virtual glm::ivec2 cell(glm::vec2 worldPosition) = 0;
    // How far a grid point is moved sideways, in grid units.
    virtual glm::vec2 waterOffset(glm::ivec2 gridPoint) = 0;
};

} // namespace Simulation::Tools

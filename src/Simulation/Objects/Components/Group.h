#pragma once

#include "Simulation/Objects/Type.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Simulation::Objects::Components {

// The objects of one type in one chunk. Each member names this group in its Meta.
struct Group {
    glm::ivec2 position{0}; // the chunk's origin (x, z) in cells
    glm::ivec2 size{0};
    Type type = NOTHING;
    std::vector<std::uint64_t> entities; // in order of filing
};

} // namespace Simulation::Objects::Components

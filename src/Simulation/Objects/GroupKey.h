#pragma once

#include "Simulation/Objects/Type.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <tuple>

namespace Simulation::Objects {

// Which group an object belongs to: its type and its chunk's origin. Keys
// order by type, then x, then z; the last field is always 0 and takes no part.
struct GroupKey {
    glm::ivec2 position{0}; // the origin in world cells, a multiple of the type's group size
    Type type = NOTHING;
    std::int32_t reserved = 0;

    bool operator<(const GroupKey& other) const {
        return std::tie(type, position.x, position.y) < std::tie(other.type, other.position.x, other.position.y);
    }
    bool operator==(const GroupKey& other) const { return type == other.type && position == other.position; }
};

} // namespace Simulation::Objects

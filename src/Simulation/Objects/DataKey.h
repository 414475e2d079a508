#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <tuple>

namespace Simulation::Objects {

// A copy of a terrain layer over an area: the fetch service's layer key and
// the level the request carries beside it.
struct DataKey {
    std::string name;
    std::int32_t resolution = 0; // scale code
    std::int32_t level = 0;
    glm::ivec2 offset{0}; // the area's origin in world cells

    bool operator<(const DataKey& other) const {
        return std::tie(offset.x, offset.y, resolution, level, name) <
               std::tie(other.offset.x, other.offset.y, other.resolution, other.level, other.name);
    }
    bool operator==(const DataKey& other) const = default;
};

} // namespace Simulation::Objects

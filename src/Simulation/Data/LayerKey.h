#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <tuple>

namespace Simulation::Data {

// Which layer a reader wants: the store's name, a resolution code (0 for the
// store's largest) and an offset in cells of that resolution.
struct LayerKey {
    std::string name;
    std::int32_t resolution = 0;
    glm::ivec2 offset{0};

    bool operator==(const LayerKey& other) const {
        return name == other.name && resolution == other.resolution && offset == other.offset;
    }
    // Offset first, so the keys of one region sit together in a map.
    bool operator<(const LayerKey& other) const {
        return std::tie(offset.x, offset.y, resolution, name) <
               std::tie(other.offset.x, other.offset.y, other.resolution, other.name);
    }

    // "name=water res=1 offset=ivec2(0, 0)", for job descriptions and errors.
    std::string describe() const;
};

} // namespace Simulation::Data

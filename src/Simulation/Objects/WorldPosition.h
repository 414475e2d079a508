#pragma once

#include <glm/vec3.hpp>

namespace Simulation::Objects {

// A position or direction passed whole.
using wvec3 = glm::vec3;

// A world position kept as small floats under an integer origin, so objects
// far from the map's corner keep their precision.
struct WorldPosition {
    glm::vec3 local{0.0f};
    glm::ivec3 offset{0};

    glm::vec3 world() const { return local + glm::vec3(offset); }
};

} // namespace Simulation::Objects

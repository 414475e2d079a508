#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace phi {

struct Transform {
    glm::vec3 position{0.0f};
    // Body to world.
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace phi

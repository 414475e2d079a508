/*
 * Describes a layer of three rows of four floats and names its twelve channels, in the order of
 * the values in CollisionFormat.
 */
#include "Simulation/Data/Layers/Collision.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Collision::shape() {
    static const Shape kind = Shape::uniform(3, GL_RGBA32F, std::vector<glm::vec4>(3, glm::vec4(0.0f)), true);
    return kind;
}

Collision::Collision(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(shape(), size, offset, resolution, "collision") {}

const std::vector<std::string>& Collision::channelNames() const {
    // Each line is one row: a vector in the first three channels, then a fourth that only row 0
    // uses, for "active" at index 3. "unused" stands twice, at 7 and 11.
    static const std::vector<std::string> names{"positionX",     "positionY",     "positionZ",     "active",
                                                "velocityX",     "velocityY",     "velocityZ",     "unused",
                                                "accelerationX", "accelerationY", "accelerationZ", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

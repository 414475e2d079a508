#include "Simulation/Data/Layers/Collision.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

Collision::Collision(glm::ivec2 size, glm::ivec2 offset, int resolution)
    : Layer(3, size, offset, resolution, "collision", GL_RGBA32F, std::vector<glm::vec4>(3, glm::vec4(0.0f)), true) {}

const std::vector<std::string>& Collision::channelNames() const {
    static const std::vector<std::string> names{"positionX",     "positionY",     "positionZ",     "active",
                                                "velocityX",     "velocityY",     "velocityZ",     "unused",
                                                "accelerationX", "accelerationY", "accelerationZ", "unused"};
    return names;
}

} // namespace Simulation::Data::Layers

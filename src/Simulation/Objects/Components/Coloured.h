#pragma once

#include <glm/vec4.hpp>

namespace Simulation::Objects::Components {

// The colour of a plant, from the plant layer.
struct Coloured {
    glm::vec4 colour{0.0f};
};

} // namespace Simulation::Objects::Components

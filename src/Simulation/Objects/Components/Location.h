#pragma once

#include "Simulation/Objects/WorldPosition.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Simulation::Objects::Components {

// Where an object stands, how it is turned and how large it is. Every object has one.
struct Location {
    Location() = default;
    explicit Location(glm::vec3 local) { position.local = local; }

    WorldPosition position;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // (w, x, y, z): no rotation
    // Full extent for the spatial index, half extent for group bounds.
    glm::vec3 size{1.0f};
    float scale = 1.0f;
    // Radians added to the heading when an object turns toward where it goes.
    float yawOffset = 0.0f;
    // The object is in the spatial index.
    bool inObjectCache = true;
};

} // namespace Simulation::Objects::Components

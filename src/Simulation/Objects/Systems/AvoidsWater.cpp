/*
 * Compares the second height value at a moving object's position with the one at the place it
 * would reach in a second. If that value is rising ahead, the object is steered at a right angle
 * to its heading; otherwise its force is cleared.
 */
#include "Simulation/Objects/Systems/AvoidsWater.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/HeightCache.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Simulation::Objects::Systems {

namespace {

// The heading turned a right angle about the vertical.
glm::vec3 sideways(glm::vec3 heading) {
    // A quarter turn: heading (1, 0, 0) becomes about (0, 0, -1). The vertical part is dropped, so
    // the force stays level.
    constexpr float angle = 1.5707964f;
    const float c = std::cos(angle), s = std::sin(angle);
    return glm::normalize(glm::vec3(c * heading.x + s * heading.z, 0.0f, c * heading.z - s * heading.x));
}

} // namespace

void AvoidsWater::run(Entities::Registry& entities, HeightCache& heightCache) {
    for (const auto entity : entities.view<AvoidsWater, Components::Velocity, Components::Location>()) {
        const auto& velocity = entities.get<Components::Velocity>(entity);
        // Standing still, the object keeps the force it last had.
        if (velocity.speed == 0.0f)
            continue;
        const auto& location = entities.get<Components::Location>(entity);
        // A copy, so that looking ahead does not move the object.
        auto ahead = location;
        ahead.position.local += velocity.speed * velocity.direction;
        const float here = heightCache.heightsAt(location).y;
        const float there = heightCache.heightsAt(ahead).y;
        auto& avoids = entities.get<AvoidsWater>(entity);
        // With 0.2 here and 0.5 there the object turns; with 0.5 here and 0.2 there it is already
        // leaving and gets no force.
        avoids.force = there < 0.001f || there <= here ? glm::vec3(0.0f) : sideways(velocity.direction);
    }
}

} // namespace Simulation::Objects::Systems

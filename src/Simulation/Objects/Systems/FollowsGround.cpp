/*
 * Sets each object's height from the terrain below it and tilts the heading of moving objects to
 * the slope in front. Height is set even for objects that stand still.
 */
#include "Simulation/Objects/Systems/FollowsGround.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/HeightCache.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Simulation::Objects::Systems {

void FollowsGround::run(Entities::Registry& entities, HeightCache& heightCache) {
    for (const auto entity : entities.view<FollowsGround, Components::Velocity, Components::Location>()) {
        auto& location = entities.get<Components::Location>(entity);
        auto& velocity = entities.get<Components::Velocity>(entity);
        const float ground = heightCache.heightsAt(location).x;
        location.position.local.y = entities.get<FollowsGround>(entity).belowZero ? ground : std::max(ground, 0.0f);
        // A resting object keeps its heading; the slope below would divide by a speed of zero.
        if (velocity.speed == 0.0f)
            continue;
        // The heading climbs or dips with the ground one step ahead.
        auto ahead = location;
        ahead.position.local += velocity.speed * velocity.direction / 60.0f;
        const float next = heightCache.heightsAt(ahead).x;
        // Slope is the height gained over the distance of one step. At speed 3 a step is 0.05, so
        // ground rising by 0.01 gives 0.2.
        velocity.direction.y = (next - ground) / (velocity.speed / 60.0f);
        // Normalising a zero vector would give invalid numbers.
        if (glm::length(velocity.direction) != 0.0f)
            velocity.direction = glm::normalize(velocity.direction);
    }
}

} // namespace Simulation::Objects::Systems

/*
 * Works out, for each moving object, a direction away from the neighbours within its radius.
 * Neighbours come from the spatial index, their pushes are summed, and the result is stored as a
 * force for VelocityUpdate to weigh.
 */
#include "Simulation/Objects/Systems/Separation.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/ObjectCache.h"

#include <glm/geometric.hpp>

#include <vector>

namespace Simulation::Objects::Systems {

void Separation::run(Entities::Registry& entities, ObjectCache& objectCache) {
    std::vector<ObjectCache::Handle> found;
    for (const auto entity : entities.view<Separation, Components::Velocity, Components::Location>()) {
        auto& separation = entities.get<Separation>(entity);
        const auto& location = entities.get<Components::Location>(entity);
        found.clear();
        objectCache.queryRadius(found, location, separation.radius, false);
        const glm::vec3 self = location.position.world();
        const float reach = separation.radius * separation.radius;
        glm::vec3 force(0.0f);
        for (const auto& handle : found) {
            if (handle.entity() == entity)
                continue;
            const glm::vec3 away = self - entities.get<Components::Location>(handle.entity()).position.world();
            const float d2 = glm::dot(away, away);
            // Closer neighbours push harder: with radius 2, one at distance 1 counts 3 and one at
            // 1.5 counts 1.75. A neighbour on the very same spot is left out, as normalising a
            // zero vector gives NaN.
            if (d2 != 0.0f && d2 < reach)
                force += glm::normalize(away) * (reach - d2);
        }
        // Only the direction survives; the strength is set by weight alone.
        separation.force = steeringDirection(force);
    }
}

} // namespace Simulation::Objects::Systems

/*
 * Gives each moving object a steering force away from nearby objects. For each one it fetches the
 * neighbours from the object cache, turns them into world positions and tests them against the
 * stretch the object will cover at its present speed. The result replaces the force of the step
 * before.
 */
#include "Simulation/Objects/Systems/Avoids.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/ObjectCache.h"

#include <glm/geometric.hpp>

#include <vector>

namespace Simulation::Objects::Systems {

namespace {

// Pushes the object off the neighbours that lie close to where it will be
// within the next second; the push grows the nearer a neighbour is now.
glm::vec3 avoidance(glm::vec3 start, glm::vec3 heading, float speed, const std::vector<glm::vec3>& neighbours) {
    const glm::vec3 end = start + speed * heading;
    const float length = glm::length(end - start);
    glm::vec3 force(0.0f);
    // An object that is not moving has no path, and the division below would be by zero.
    if (length == 0.0f)
        return force;
    const glm::vec3 along = (end - start) / length;
    for (const auto& neighbour : neighbours) {
        const glm::vec3 toNeighbour = neighbour - start;
        const float d2 = glm::dot(toNeighbour, toNeighbour);
        // A distance of zero leaves out the object itself, should the query return it; beyond one
        // unit a neighbour is ignored.
        if (!(d2 > 0.0f && d2 < 1.0f))
            continue;
        // Projects the neighbour onto the path and clamps to its ends. From the origin along x at
        // speed 2, a neighbour at (0.6, 0, 0.3) has its closest point at (0.6, 0, 0), 0.3 away and
        // so within the 0.5 limit, and pushes along -z with 1 - 0.45 = 0.55.
        const float t = glm::dot(toNeighbour, along);
        const glm::vec3 closest = t <= 0.0f ? start : t >= length ? end : start + t * along;
        const glm::vec3 away = closest - neighbour;
        if (glm::dot(away, away) < 0.25f && closest != neighbour)
            force += glm::normalize(away) * (1.0f - d2);
    }
    return steeringDirection(force);
}

} // namespace

void Avoids::run(Entities::Registry& entities, ObjectCache& objectCache) {
    std::vector<ObjectCache::Handle> found;
    std::vector<glm::vec3> neighbours;
    for (const auto entity : entities.view<Avoids, Components::Velocity, Components::Location>()) {
        const auto& location = entities.get<Components::Location>(entity);
        const auto& velocity = entities.get<Components::Velocity>(entity);
        // Both buffers are reused between objects, so they must be emptied before each query.
        found.clear();
        objectCache.queryRadius(found, location, 2.0f, false);
        neighbours.clear();
        for (const auto& handle : found)
            neighbours.push_back(entities.get<Components::Location>(handle.entity()).position.world());
        entities.get<Avoids>(entity).force =
            avoidance(location.position.world(), velocity.direction, velocity.speed, neighbours);
    }
}

} // namespace Simulation::Objects::Systems

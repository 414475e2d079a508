/*
 * Makes idling animals start to run when another one runs close by. Each pass asks the spatial
 * index for neighbours, lets runningNear check their distance and state, and on a hit switches the
 * animal's state and starts its cooldown. States are written while the loop is still going, so an
 * animal set running early in the pass can already set off a later one.
 */
#include "Simulation/Objects/Systems/ProximityTrigger.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/ObjectCache.h"

#include <glm/geometric.hpp>

#include <vector>

namespace Simulation::Objects::Systems {

namespace {

bool runningNear(Entities::Registry& entities, Entities::Registry::Id self, glm::vec3 position,
                 const std::vector<ObjectCache::Handle>& found) {
    bool near = false;
    for (const auto& handle : found) {
        if (handle.entity() == self)
            continue;
        // Measured between world positions, since local coordinates of two objects need not share
        // an origin.
        const glm::vec3 apart = entities.get<Components::Location>(handle.entity()).position.world() - position;
        // Neighbours may lack a State, hence try_get; they must have a Location.
        const auto* other = entities.try_get<Components::State>(handle.entity());
        if (glm::dot(apart, apart) < 4.0f && other && other->state == BehaviourState::RUNNING)
            near = true;
    }
    return near;
}

} // namespace

void ProximityTrigger::run(Entities::Registry& entities, ObjectCache& objectCache) {
    std::vector<ObjectCache::Handle> found;
    for (const auto entity : entities.view<ProximityTrigger, Components::Location, Components::State>()) {
        auto& trigger = entities.get<ProximityTrigger>(entity);
        auto& state = entities.get<Components::State>(entity);
        // The cheap tests come first, so the index is only queried for animals that could react.
        if (trigger.cooldown <= 0.0f && state.state == BehaviourState::IDLING) {
            const auto& location = entities.get<Components::Location>(entity);
            found.clear();
            objectCache.queryRadius(found, location, 2.0f, false);
            if (runningNear(entities, entity, location.position.world(), found)) {
                state.state = BehaviourState::RUNNING;
                state.changed = true;
                trigger.cooldown = 10.0f;
            }
        }
        // Counts down on every pass, whatever the state, by a fixed sixtieth of a second; 10
        // seconds last about 600 passes. It runs on below zero, which the test above accepts.
        trigger.cooldown -= 1.0f / 60.0f;
    }
}

} // namespace Simulation::Objects::Systems

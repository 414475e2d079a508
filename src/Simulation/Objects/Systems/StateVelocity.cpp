/*
 * Sets an object's speed from its current behaviour state through its own table, leaving the
 * direction alone.
 */
#include "Simulation/Objects/Systems/StateVelocity.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Velocity.h"

namespace Simulation::Objects::Systems {

void StateVelocity::run(Entities::Registry& entities) {
    for (const auto entity : entities.view<StateVelocity, Components::Velocity, Components::State>()) {
        const auto& speeds = entities.get<StateVelocity>(entity).speeds;
        const auto found = speeds.find(entities.get<Components::State>(entity).state);
        // A state without an entry keeps the speed of the state before it, rather than stopping
        // the object.
        if (found != speeds.end())
            entities.get<Components::Velocity>(entity).speed = found->second;
    }
}

} // namespace Simulation::Objects::Systems

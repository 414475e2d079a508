/*
 * Lifts each hopping object by its current rise, then shrinks that rise, and drops the hop record
 * once no rise is left.
 */
#include "Simulation/Objects/Systems/AnimatesHeight.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"

#include <vector>

namespace Simulation::Objects::Systems {

void AnimatesHeight::run(Entities::Registry& entities) {
    std::vector<Entities::Registry::Id> landed;
    for (const auto entity : entities.view<Components::Location, AnimatesHeight>()) {
        auto& hop = entities.get<AnimatesHeight>(entity);
        entities.get<Components::Location>(entity).position.local.y += hop.rise;
        hop.ticks += 1;
        // The loss grows with the tick count. With gravity 1 and a rise of 0.4, the first step
        // adds 0.4 and leaves about 0.237; the second adds that, falls below zero and ends the
        // hop.
        hop.rise = float(hop.rise - hop.gravity * 9.8 * (hop.ticks / 60.0));
        if (hop.rise <= 0.0f)
            landed.push_back(entity);
    }
    // Removed after the pass so that the view is not changed under it.
    for (const auto entity : landed)
        entities.remove<AnimatesHeight>(entity);
}

} // namespace Simulation::Objects::Systems

/*
 * Advances the object world by one step. runAll measures the time since the last step, sets the
 * time scale and then calls the systems one after another on the same registry. They pass results
 * on through components, so the order of calls is part of the logic: a system moved ahead of its
 * source would work with values from the step before.
 */
#include "Simulation/Objects/Systems/RunAll.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/Animates.h"
#include "Simulation/Objects/Systems/AnimatesHeight.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"
#include "Simulation/Objects/Systems/CostsCurrency.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/Systems/ProximityTrigger.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Systems/StateVelocity.h"
#include "Simulation/Objects/Systems/VelocityUpdate.h"
#include "Util/Time.h"

#include <algorithm>

namespace Simulation::Objects::Systems {

// The clamp comes before the speed, so fast-forward can go beyond 10. 33.32 ms at speed 2 gives 4;
// 5 ms is raised to 0.5 frames before the speed applies.
double stepTimeScale(double elapsedMilliseconds, double speed) {
    // 16.66 exactly: a step of 1000 / 60 ms scales by a hair more than 1.
    return std::clamp(elapsedMilliseconds / 16.66, 0.5, 10.0) * speed;
}

void runAll(Registry& registry) {
    const Util::Time now = Util::Time::sinceStart();
    const double elapsed = (now - registry.lastStep).milliseconds;
    registry.lastStep = now;
    // Cooldowns, state timers and movement count a fixed sixtieth of a second per step and do not
    // use this scale.
    registry.timeScale = stepTimeScale(elapsed, registry.speed);

    auto& entities = registry.entities;
    auto& heightCache = *registry.heightCache;
    auto& objectCache = *registry.objectCache;
    // The economy first, then behaviour, then steering from the positions at
    // the start of the step, and only then the moves.
    CalculatesDistance::run(entities, heightCache);
    CalculatesRoads::run(registry);
    GeneratesCurrency::run(registry);
    CostsCurrency::run(entities);
    // Runs before StateVelocity, which turns the state into a speed, so a startled animal can
    // speed up in the same step.
    ProximityTrigger::run(entities, objectCache);
    StateMachine::run(entities);
    StateVelocity::run(entities);
    Animates::run(entities);
    // This and the next three leave their force in their own component; VelocityUpdate adds them
    // up, so it has to come after all four.
    LimitedArea::run(entities);
    Avoids::run(entities, objectCache);
    Separation::run(entities, objectCache);
    AvoidsWater::run(entities, heightCache);
    VelocityUpdate::run(entities);
    FollowsGround::run(entities, heightCache);
    AnimatesHeight::run(entities);
    // Refreshes the index after positions have changed, so the next step's neighbour queries find
    // objects where they now are.
    Moves::run(entities, objectCache);

    objectCache.maintain();
    registry.dataCache->process(6.0f);
}

} // namespace Simulation::Objects::Systems

/*
 * Turns each object's behaviour state into an animation and cross-fades whenever that animation
 * changes. A fixed table gives the wanted track for a state. If it is already the current one, the
 * fade moves on by a step; otherwise the current track becomes the previous one and the new track
 * starts from nothing. Both tracks' clocks advance on every step.
 */
#include "Simulation/Objects/Systems/Animates.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/State.h"
#include "Util/Assert.h"

#include <algorithm>
#include <map>

namespace Simulation::Objects::Systems {

namespace {

// One table for every species: which of a model's animations shows a state.
const std::map<BehaviourState, AnimationId>& animationOfState() {
    using State = BehaviourState;
    // DYING and DEAD share one track, so passing from one to the other does not restart it.
    static const std::map<State, AnimationId> table{
        {State::NOTHING, AnimationId::WALKING}, {State::WALKING, AnimationId::WALKING},
        {State::IDLING, AnimationId::IDLING},   {State::EATING, AnimationId::EATING},
        {State::FLEEING, AnimationId::RUNNING}, {State::DYING, AnimationId::DYING},
        {State::DEAD, AnimationId::DYING},      {State::RUNNING, AnimationId::RUNNING}};
    return table;
}

} // namespace

void Animates::run(Entities::Registry& entities) {
    const auto& table = animationOfState();
    for (const auto entity : entities.view<Animates, Components::Animatable, Components::State>()) {
        auto& animatable = entities.get<Components::Animatable>(entity);
        const auto found = table.find(entities.get<Components::State>(entity).state);
        if (found == table.end()) {
            Util::assertTrue(false, "no animation corresponding to state", "Simulation/Objects/Systems/Animates", 31);
        } else if (found->second == animatable.current.animation) {
            // Ten steps fade the previous track out under the current one.
            animatable.previous.weight = std::max(animatable.previous.weight - 0.1f, 0.0f);
            // The two weights sum to 1: the step after a switch gives 0.9 and 0.1, the next 0.8
            // and 0.2.
            animatable.current.weight = 1.0f - animatable.previous.weight;
        } else {
            // The copy must come before current is overwritten. A switch in mid-fade drops the
            // older track at once, as only two are kept.
            animatable.previous = animatable.current;
            animatable.previous.weight = 1.0f;
            animatable.current = {found->second, 0.0f, 0.0f};
        }
        animatable.current.time += animatable.speed / 60.0f;
        animatable.previous.time += animatable.speed / 60.0f;
    }
}

} // namespace Simulation::Objects::Systems

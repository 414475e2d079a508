#include "Simulation/Objects/Systems/StateMachine.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/State.h"
#include "Util/Random.h"

namespace Simulation::Objects::Systems {

namespace {

constexpr float stepSeconds = 1.0f / 60.0f;

// A state the table does not hold lasts no time and leads nowhere.
const StateMachine::StateEntry* entryOf(const StateMachine& machine, BehaviourState state) {
    const auto found = machine.states.find(state);
    return found == machine.states.end() ? nullptr : &found->second;
}

void roll(StateMachine& machine, Components::State& state) {
    if (const auto* entry = entryOf(machine, state.state)) {
        // Every transition draws, even after one has fired: the last to fire wins.
        for (const auto& transition : entry->transitions) {
            if (transition.probability >= Util::randomUnitFloat()) {
                state.state = transition.target;
                state.changed = true;
            }
        }
    }
    const auto* next = entryOf(machine, state.state);
    machine.timer = next ? next->duration : 0.0f;
}

} // namespace

void StateMachine::run(Entities::Registry& entities) {
    for (const auto entity : entities.view<StateMachine, Components::State>()) {
        auto& machine = entities.get<StateMachine>(entity);
        auto& state = entities.get<Components::State>(entity);
        state.changed = false;
        if (machine.timer <= 0.0f)
            roll(machine, state);
        machine.timer -= stepSeconds;
    }
}

} // namespace Simulation::Objects::Systems

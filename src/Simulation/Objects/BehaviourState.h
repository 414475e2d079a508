#pragma once

#include "Simulation/Objects/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Simulation::Objects {

// What an animal is doing; the value of State::state. Scoped: the animation
// ids share its names but not its values.
enum class BehaviourState : std::int32_t {
    NOTHING = 0,
    WALKING = 1,
    IDLING = 2,
    EATING = 3,
    FLEEING = 4,
    DYING = 5,
    DEAD = 6,
    RUNNING = 7,
};

inline constexpr std::array<const char*, 8> behaviourStateNames{"NOTHING", "WALKING", "IDLING", "EATING",
                                                                 "FLEEING", "DYING",   "DEAD",   "RUNNING"};

constexpr std::string_view behaviourStateName(BehaviourState state) {
    return nameIn(behaviourStateNames, static_cast<std::int32_t>(state));
}

} // namespace Simulation::Objects

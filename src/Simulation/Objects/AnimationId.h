#pragma once

#include "Simulation/Objects/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Simulation::Objects {

// An animation of a model; the model loader matches a model's named
// animations to these names.
enum class AnimationId : std::int32_t {
    NOTHING = 0,
    WALKING = 1,
    IDLING = 2,
    EATING = 3,
    RUNNING = 4,
    DYING = 5,
    ATTACKING = 6,
};

inline constexpr std::array<const char*, 7> animationNames{"NOTHING", "WALKING", "IDLING",   "EATING",
                                                           "RUNNING", "DYING",   "ATTACKING"};

constexpr std::string_view animationName(AnimationId animation) {
    return nameIn(animationNames, static_cast<std::int32_t>(animation));
}

} // namespace Simulation::Objects

#pragma once

#include "Simulation/Objects/AnimationId.h"

namespace Simulation::Objects::Components {

// Playback of an animated model: the playing track and the one fading out.
struct Animatable {
    struct Track {
        AnimationId animation = AnimationId::NOTHING;
        float time = 0.0f; // seconds played
        float weight = 1.0f;
    };

    Animatable() = default;
    explicit Animatable(AnimationId animation, float speed = 1.0f)
        : current{animation, 0.0f, 1.0f}, previous{animation, 0.0f, 1.0f}, speed(speed) {}
    Animatable(const Animatable&) = default;
    Animatable& operator=(const Animatable&) = default;
    virtual ~Animatable() = default;

    Track current;
    Track previous;
    // Both tracks advance by speed / 60 per step.
    float speed = 1.0f;
};

} // namespace Simulation::Objects::Components

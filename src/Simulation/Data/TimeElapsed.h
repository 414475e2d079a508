#pragma once

#include "Util/Time.h"

namespace Simulation::Data {

// The time record handed down every update and draw of a frame.
struct TimeElapsed {
    bool running = true;
    bool paused = false;
    bool reserved = false; // always false
    bool fourth = false;
    Util::Time frame;
    Util::Time total;

    // What modes without a world hand down: running, one 60th of a second.
    static TimeElapsed fixedFrame() {
        return {true, false, false, false, Util::Time::fromSeconds(1.0 / 60.0), Util::Time::fromSeconds(1.0 / 60.0)};
    }
};

} // namespace Simulation::Data

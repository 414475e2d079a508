#pragma once

namespace Simulation::Data {
struct TimeElapsed;
}

namespace Controls {

// Anything that turns player input or a script into changes of the game, one
// frame at a time.
class Control {
public:
    virtual void step(const Simulation::Data::TimeElapsed& elapsed) {}
    virtual ~Control() = default;
};

} // namespace Controls

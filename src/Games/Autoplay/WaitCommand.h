#pragma once

#include "Games/Autoplay/Command.h"
#include "Util/Clock.h"
#include "Util/Time.h"

namespace Games::Autoplay {

// Waits for a real time, counted from the first time it is run.
class WaitCommand : public Command {
public:
    explicit WaitCommand(Util::Time duration) : duration(duration) {}

    bool canRun(Util::ObjectRegistry&) override { return true; }
    bool run(Util::ObjectRegistry& registry) override;

    const Util::Time& getDuration() const { return duration; }

private:
    Util::Clock clock;
    Util::Time duration;
    bool started = false;
};

} // namespace Games::Autoplay

/*
 * Reports done once the clock, restarted on the first run, reaches the duration; time spent queued
 * does not count.
 */
#include "Games/Autoplay/WaitCommand.h"

namespace Games::Autoplay {

bool WaitCommand::run(Util::ObjectRegistry&) {
    if (!started) {
        clock.restart();
        started = true;
    }
    return clock.elapsed().getMilliseconds() >= duration.getMilliseconds();
}

} // namespace Games::Autoplay

/*
 * Repeats one edit on every run until more real time than the duration has passed since the first.
 */
#include "Games/Autoplay/EditCommand.h"

#include "Controls/World.h"

namespace Games::Autoplay {

bool EditCommand::canRun(Util::ObjectRegistry& registry) { return registry.find<Controls::World>() != nullptr; }

bool EditCommand::run(Util::ObjectRegistry& registry) {
    auto* controls = registry.find<Controls::World>();
    if (!controls)
        return false;
    // The clock starts with the first run, so time spent waiting in the queue does not count.
    if (firstRun) {
        clock.restart();
        firstRun = false;
    }
    controls->applyEdit(edit);
    // Checked after the edit, so even a zero duration applies it once.
    return clock.elapsed().getMilliseconds() > duration.getMilliseconds();
}

} // namespace Games::Autoplay

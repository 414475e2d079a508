/*
 * Passes each edit to the base class before emitting editApplied.
 */
#include "Games/PlayControls.h"

namespace Games {

void PlayControls::applyToWorld(const Simulation::Worlds::WorldEdit& value) {
    Controls::World::applyToWorld(value);
    editApplied.emit(true);
}

} // namespace Games

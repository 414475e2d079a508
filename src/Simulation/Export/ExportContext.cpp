/*
 * Holds what an exporting task and the main thread tell each other during one run. Each accessor
 * takes the same mutex for one access, so a returned value may already be out of date.
 */
#include "Simulation/Export/ExportContext.h"

namespace Simulation::Export {

ExportContext::ExportContext(WorldData worldData, const Options* options)
    : worldData(std::move(worldData)), options(options) {}

void ExportContext::setProgress(float value) {
    std::lock_guard lock(mutex);
    progress = value;
}

float ExportContext::getProgress() const {
    std::lock_guard lock(mutex);
    return progress;
}

void ExportContext::cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
}

bool ExportContext::isCancelled() const {
    std::lock_guard lock(mutex);
    return cancelled;
}

// Both flags change under one lock, so a reader that has seen written set then reads the matching
// replaced.
void ExportContext::markWritten(bool replacedEarlier) {
    std::lock_guard lock(mutex);
    written = true;
    replaced = replacedEarlier;
}

bool ExportContext::isWritten() const {
    std::lock_guard lock(mutex);
    return written;
}

bool ExportContext::replacedEarlier() const {
    std::lock_guard lock(mutex);
    return replaced;
}

} // namespace Simulation::Export

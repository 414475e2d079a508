#pragma once

#include "Simulation/Export/WorldData.h"

#include <mutex>

namespace Simulation::Export {

class Options;

// What one export run works from: the snapshot and the screen's options,
// read without a lock while the task runs, and the progress and the
// cancellation, which the task and the main thread share under the mutex.
class ExportContext {
public:
    // The options stay the screen's; it keeps them alive until the run ends.
    ExportContext(WorldData worldData, const Options* options);
    ExportContext(const ExportContext&) = delete;
    ExportContext& operator=(const ExportContext&) = delete;

    void setProgress(float value);
    float getProgress() const;
    void cancel();
    bool isCancelled() const;
    // Set by an exporter once its output is in place, with whether it took
    // the place of an earlier export of the same name, so the player can be
    // told; a cancel that came too late to stop it then wrote all of it.
    void markWritten(bool replacedEarlier);
    bool isWritten() const;
    bool replacedEarlier() const;

    WorldData worldData;
    const Options* options;

private:
    mutable std::mutex mutex;
    float progress = 0.0f;
    bool cancelled = false;
    bool written = false;
    bool replaced = false;
};

} // namespace Simulation::Export

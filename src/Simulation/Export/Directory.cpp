/*
 * Leaves a path that already exists untouched, and otherwise reports a creation that made nothing
 * as ExportFailed.
 */
#include "Simulation/Export/Directory.h"

#include "Simulation/Export/ExportFailed.h"

namespace Simulation::Export {

void ensureDirectory(const std::filesystem::path& path) {
    if (std::filesystem::exists(path))
        return;
    if (!std::filesystem::create_directories(path))
        throw ExportFailed("could not create directory: " + path.string());
}

} // namespace Simulation::Export

#pragma once

#include <filesystem>

namespace Simulation::Export {

// Makes the folder and its missing parents. Throws the file system's error,
// or ExportFailed when nothing could be made.
void ensureDirectory(const std::filesystem::path& path);

} // namespace Simulation::Export

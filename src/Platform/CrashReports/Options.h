#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace CrashReports {

struct Options {
    // Where events go besides the reports folder. Empty: nothing leaves the machine.
    std::string dsn;
    // Our own diagnostic lines on standard output (debug builds only: a
    // player's terminal is no place for them).
    bool debug = false;
    std::string release;
    // Resolve frame addresses to function and module names when capturing.
    bool symbolizeStacktraces = false;
    std::size_t maxBreadcrumbs = 100;
    // Every event is written here as "<event id>.json".
    std::filesystem::path reportsFolder;
    // A report names no person: paths under these folders (where the game is
    // installed, where it was built from) are written relative to them, and
    // the home folder anywhere else as "~".
    std::vector<std::filesystem::path> relativeRoots;
    std::filesystem::path homeFolder;
};

#ifdef NDEBUG
inline constexpr bool debugBuild = false;
#else
inline constexpr bool debugBuild = true;
#endif

} // namespace CrashReports

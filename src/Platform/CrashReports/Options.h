#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace CrashReports {

struct Options {
    // Where events go besides the reports folder. Empty: nothing leaves the machine.
    std::string dsn;
    // Our own diagnostic lines on standard output.
    bool debug = false;
    std::string release;
    // Resolve frame addresses to function and module names when capturing.
    bool symbolizeStacktraces = false;
    std::size_t maxBreadcrumbs = 100;
    // Every event is written here as "<event id>.json".
    std::filesystem::path reportsFolder;
};

} // namespace CrashReports

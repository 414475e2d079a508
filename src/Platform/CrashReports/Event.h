#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CrashReports {

// An event carries at most this many stack frames per exception.
inline constexpr std::size_t maxFrames = 128;

enum class Level { Debug, Info, Warning, Error, Fatal };
const char* levelName(Level level);

// Seconds since the epoch, as events and breadcrumbs carry them.
double now();

struct Breadcrumb {
    std::string type;
    std::string category;
    std::string message;
    double timestamp = now();
};

struct Frame {
    std::uintptr_t instructionAddress = 0;
    std::string function; // demangled when the symbol is known
    std::string module;   // the file the code was loaded from
    std::uintptr_t moduleAddress = 0; // where that file was loaded, for symbolising later
};

struct ExceptionValue {
    std::string type;
    std::string value;
    std::string mechanism;          // empty: none recorded
    std::optional<bool> handled;
    std::vector<Frame> frames;      // innermost first
};

// A context is a small object of text members, kept in the order they were set.
using Context = std::vector<std::pair<std::string, std::string>>;

struct Attachment {
    std::filesystem::path path;
};

struct Event {
    std::string id = newEventId();
    double timestamp = now();
    std::optional<Level> level;
    std::string logger;
    std::optional<std::string> message;
    std::vector<ExceptionValue> exceptions;

    static std::string newEventId();
};

} // namespace CrashReports

#include "Platform/CrashReports/Event.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace CrashReports {

const char* levelName(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    case Level::Fatal: return "fatal";
    }
    return "error";
}

double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Event::newEventId() {
    // 32 hex digits; a counter keeps two ids of one process apart even when the
    // random source repeats itself after a fork.
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    const auto high = random() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto low = (random() & 0xffffffff00000000ull) | (++counter & 0xffffffffull);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

} // namespace CrashReports

/*
 * Works out how many bytes the process may still allocate, as the smaller of what the kernel
 * reports available and what its control group leaves. Reading the files is kept apart from the
 * arithmetic, which works on plain texts. A file that cannot be read becomes an empty text, and an
 * empty limit counts as none.
 */
#include "Util/Memory.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace Util::Memory {

namespace {

std::string wholeFile(const char* path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A figure the file states in bytes, or nothing for "max", an empty file or text.
std::uint64_t bytesIn(const std::string& text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : std::uint64_t(value);
}

struct GroupFiles {
    std::string limit, usage;
};

// The memory limit of the control group this process runs in: cgroup v2
// ("0::/path", memory.max) or the v1 memory controller ("N:memory:/path").
GroupFiles groupFiles() {
    // A v1 memory line wins wherever it stands, so a "0::" line is only remembered until the lines
    // end. For example, "0::/game" leads to /sys/fs/cgroup/game/memory.max.
    std::istringstream lines(wholeFile("/proc/self/cgroup"));
    GroupFiles files;
    for (std::string line; std::getline(lines, line);) {
        const auto v1 = line.find(":memory:");
        if (v1 != std::string::npos) {
            const std::string folder = "/sys/fs/cgroup/memory" + line.substr(v1 + 8);
            return {folder + "/memory.limit_in_bytes", folder + "/memory.usage_in_bytes"};
        }
        if (line.rfind("0::", 0) == 0)
            files = {"/sys/fs/cgroup" + line.substr(3) + "/memory.max",
                     "/sys/fs/cgroup" + line.substr(3) + "/memory.current"};
    }
    return files;
}

} // namespace

void releaseFree() { malloc_trim(0); }

std::uint64_t availableFrom(const std::string& meminfo, const std::string& groupLimit,
                            const std::string& groupUsage) {
    // Without a MemAvailable line the system side stays at this maximum. The line's figure is in
    // kB, hence the 1024 below.
    std::uint64_t system = std::numeric_limits<std::uint64_t>::max();
    std::istringstream lines(meminfo);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("MemAvailable:", 0) == 0)
            system = bytesIn(line.substr(line.find_first_not_of(' ', 13))) * 1024;
    const std::uint64_t limit = bytesIn(groupLimit);
    if (limit == 0)
        return system;
    const std::uint64_t used = bytesIn(groupUsage);
    // With a limit of 1000 and 400 used, 600 is left; with 1200 used the result is 0, where the
    // unsigned subtraction would wrap to a huge number.
    return std::min(system, limit > used ? limit - used : 0);
}

std::uint64_t available() {
    const GroupFiles group = groupFiles();
    return availableFrom(wholeFile("/proc/meminfo"), group.limit.empty() ? "" : wholeFile(group.limit.c_str()),
                         group.usage.empty() ? "" : wholeFile(group.usage.c_str()));
}

} // namespace Util::Memory

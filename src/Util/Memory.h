#pragma once

#include <cstdint>
#include <string>

namespace Util::Memory {

// Hands the allocator's free pages back to the system. The freed blocks of a
// game that was left otherwise stay in the process's arenas, and its resident
// size keeps what the largest game so far needed.
void releaseFree();

// What this process may still allocate: the system's available memory, or
// less where the process's control group limits it.
std::uint64_t available();

// The same from the files' texts: /proc/meminfo, and the control group's
// limit and usage in bytes (cgroup v2 memory.max and memory.current, v1
// memory.limit_in_bytes and memory.usage_in_bytes; "max" or empty for none).
std::uint64_t availableFrom(const std::string& meminfo, const std::string& groupLimit,
                            const std::string& groupUsage);

} // namespace Util::Memory

#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Graphics::GUI::Interfaces::Debug {

// Allocations the game chooses to count, by name.
struct TrackedMemory {
    std::map<std::string, int64_t> bytes;
    std::map<std::string, int64_t> peaks;
    int64_t count = 0;
};
TrackedMemory& trackedMemory();

struct MemoryUsage {
    double globalPhysical = 0; // GiB of the machine
    double tracked = 0;        // GiB entered in the registry
    double totalUsed = 0;      // GiB the process occupies
};
MemoryUsage memoryUsage(const TrackedMemory& registry);

// Throws the game's exception, for the crash reporter's handled path.
[[noreturn]] void throwTestException();
// Faults on purpose, for the crash reporter's fatal path.
[[noreturn]] void crashTest();

} // namespace Graphics::GUI::Interfaces::Debug

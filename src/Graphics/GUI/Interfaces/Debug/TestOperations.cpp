#include "Graphics/GUI/Interfaces/Debug/TestOperations.h"

#include "Util/Exception.h"
#include "Util/OS.h"

#include <csignal>
#include <cstdlib>

namespace Graphics::GUI::Interfaces::Debug {

TrackedMemory& trackedMemory() {
    static TrackedMemory registry;
    return registry;
}

MemoryUsage memoryUsage(const TrackedMemory& registry) {
    const Util::OS::MemoryInfo machine = Util::OS::memoryInfo();
    int64_t tracked = 0;
    for (const auto& [name, bytes] : registry.bytes)
        tracked += bytes;
    return {machine.totalPhysical, double(tracked) / double(1ll << 30), machine.processResident};
}

void throwTestException() { throw Exception("This is a test exception"); }

void crashTest() {
    // A write through a null pointer, which the compiler may not drop.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    // Should the write not fault, the crash path still ends the process.
    std::raise(SIGSEGV);
    std::abort();
}

} // namespace Graphics::GUI::Interfaces::Debug

/*
 * Collects return addresses from the running stack and, as a separate step, turns them into frames
 * with names from the dynamic linker. A crash can thus be captured as plain addresses and named
 * later, or not at all.
 */
#include "Platform/CrashReports/Stacktrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace CrashReports {

namespace {

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    // A name that does not demangle, such as a plain C function's, is kept as it is.
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

} // namespace

std::vector<std::uintptr_t> captureStack(int skip) {
    // The 16 spare entries leave room for this function's own frame and up to 15 skipped ones
    // before the result falls below maxFrames.
    void* raw[maxFrames + 16];
    const int count = backtrace(raw, static_cast<int>(std::size(raw)));
    std::vector<std::uintptr_t> addresses;
    for (int i = 1 + skip; i < count && addresses.size() < maxFrames; ++i)
        addresses.push_back(reinterpret_cast<std::uintptr_t>(raw[i]));
    return addresses;
}

std::vector<Frame> framesFor(const std::vector<std::uintptr_t>& addresses, bool symbolize) {
    std::vector<Frame> frames;
    for (const auto address : addresses) {
        if (frames.size() == maxFrames)
            break;
        Frame frame;
        frame.instructionAddress = address;
        Dl_info info{};
        // dladdr returns 0 when no loaded module holds the address; the frame then keeps only the
        // address.
        if (symbolize && dladdr(reinterpret_cast<void*>(address), &info) != 0) {
            if (info.dli_sname)
                frame.function = demangle(info.dli_sname);
            if (info.dli_fname)
                frame.module = info.dli_fname;
            frame.moduleAddress = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void prepareStackCapture() {
    // The first backtrace loads libgcc's unwinder, which allocates.
    void* raw[2];
    backtrace(raw, 2);
}

} // namespace CrashReports

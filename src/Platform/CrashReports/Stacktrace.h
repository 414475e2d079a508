#pragma once

#include "Platform/CrashReports/Event.h"

#include <cstdint>
#include <vector>

namespace CrashReports {

// The calling thread's stack, innermost first, without the innermost `skip`
// frames (this function's own frame is never included), at most maxFrames.
std::vector<std::uintptr_t> captureStack(int skip = 0);

// Frames for the addresses; with symbolize, function and module names where
// the dynamic linker knows them.
std::vector<Frame> framesFor(const std::vector<std::uintptr_t>& addresses, bool symbolize);

// Loads what the unwinder needs, so that a later capture inside a crash
// handler does not have to.
void prepareStackCapture();

} // namespace CrashReports

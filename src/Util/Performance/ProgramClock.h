#pragma once

#include <cstdint>

namespace Util::Performance {

// Taken as the very first step of start-up: the time base of every record.
void setProgramStart();
// Microseconds since setProgramStart (since the first use when it was never called).
int64_t elapsedMicroseconds();

} // namespace Util::Performance

#pragma once

#include <string>
#include <string_view>

namespace Util::Performance {

class TimestampRing;

// Brackets a stretch of GPU work: a debug group for frame debuggers while it
// lives, and a render-scope stamp on the timestamp ring when it ends.
class GpuScope {
public:
    // The label must outlive the frame (a literal).
    explicit GpuScope(const char* label);
    // The label is interned so that the ring's view of it stays valid.
    explicit GpuScope(const std::string& label);
    // Stamped on a ring of the caller's instead of the process-wide one.
    GpuScope(const std::string& label, TimestampRing& ring);
    ~GpuScope();
    GpuScope(const GpuScope&) = delete;
    GpuScope& operator=(const GpuScope&) = delete;

private:
    std::string_view label;
    TimestampRing* ring;
};

// The main thread's interned labels (GPU scopes, task names).
std::string_view internLabel(std::string_view text);

} // namespace Util::Performance

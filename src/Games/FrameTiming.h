#pragma once

#include "Util/Performance/Frame.h"
#include "Util/Performance/TimestampRing.h"

#include <vector>

namespace Games::FrameTiming {

// Moves the due time of the next frame on and says whether this one started
// late: more than 0.9 of a period after it was due. A late frame starts the
// schedule afresh; a punctual one keeps the old rhythm.
bool advanceDue(double now, double& nextFrameDue, double period);

// A frame's GPU stamps summed up, in milliseconds.
struct GpuFrame {
    double frameGpu = 0;
    double updateGpu = 0;
    double renderGpu = 0;
    double worldGpu = 0;
    std::vector<Util::Performance::Frame::Task> updateTasks;
    std::vector<Util::Performance::Frame::Task> renderTasks;
};

GpuFrame reduce(const std::vector<Util::Performance::TimestampResult>& stamps);

} // namespace Games::FrameTiming

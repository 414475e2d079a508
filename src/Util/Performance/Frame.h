#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Util::Performance {

// One displayed frame as the repository keeps it; times in milliseconds.
struct Frame {
    struct Task {
        double milliseconds = 0;
        std::string_view name; // a literal or an interned label: it outlives the frame
    };
    using Counter = std::pair<double, std::string_view>;

    double startTime = 0; // since program start
    double frameGpu = 0;
    double updateGpu = 0;
    double renderGpu = 0;
    double worldGpu = 0;
    double frameCpu = 0;
    double updateCpu = 0;
    double renderCpu = 0;
    int32_t dropped = 0;
    std::vector<Task> updateTasks;
    std::vector<Task> renderTasks;
    std::vector<Counter> misc;
};

} // namespace Util::Performance

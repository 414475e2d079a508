#pragma once

#include "Util/Performance/Frame.h"
#include "Util/Singleton.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Util::Performance {

struct Statistics {
    float min = 0, p5 = 0, p50 = 0, average = 0, p95 = 0, max = 0;
};

// Percentiles are picked from the sorted values, never interpolated:
// p5 = v[n/20], p50 = v[n/2], p95 = v[n - max(n/20, 1)].
Statistics statistics(std::vector<double> values);

struct TaskStatistics {
    float perInvocation = 0;
    float perUpdate = 0; // a render task holds its total per frame here
    float perFrame = 0;
    std::string name;
};

struct Summary {
    Statistics renderGpu, updateGpu, frameGpu, worldGpu, renderCpu, updateCpu, frameCpu;
    std::vector<TaskStatistics> updateTaskStatistics;
    std::vector<TaskStatistics> renderTaskStatistics;
    int32_t frameCount = 0;
    int32_t droppedFrames = 0;
    int32_t updateCount = 0;
    float droppedFraction = 0;
    float maxUpdatesEachFrame = 0;
    float updatesEachFrame = 0;
    float averageWorldStep = 0;
    float averageFixedUpdate = 0;
};

// The recent frames with their CPU and GPU times, for the frame-rate display,
// the developers' pages, the world's step counter and the performance runs.
// Main thread only.
class Repository : public Singleton<Repository> {
public:
    static constexpr size_t frameLimit = 600;

    // A counter of the frame being built (e.g. "Count Updates").
    void addMisc(std::string_view name, double value);
    void addFrame(double startTime, double frameGpu, double updateGpu, double renderGpu, double worldGpu,
                  double frameCpu, double updateCpu, double renderCpu, bool dropped,
                  const std::vector<Frame::Task>& updateTasks, const std::vector<Frame::Task>& renderTasks);
    // The last n frames, oldest first.
    std::vector<std::reference_wrapper<const Frame>> recentFrames(int n) const;
    void clear();
    // Over the last n frames (all when n reaches the count, none when n <= 0).
    Summary summary(int n) const;
    size_t frameCount() const { return frames.size(); }

    // A measured run keeps every frame instead of the last 600.
    bool keepAllFrames = false;

private:
    friend class Singleton<Repository>;
    Repository();

    std::deque<Frame> frames;
    std::vector<Frame::Counter> pendingMisc;
};

// The performance report: the summary as CSV text, floats with two decimals.
void writeReport(std::ostream& out, const Summary& summary);

} // namespace Util::Performance

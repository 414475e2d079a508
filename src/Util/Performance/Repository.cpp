/*
 * Keeps the timings of recent frames in a deque and reduces a chosen number of them to averages,
 * percentiles and ratios. Counters come in through addMisc and wait in pendingMisc until addFrame
 * moves them into the frame it builds, so a counter has to be added before its frame. summary
 * picks its frames through recentFrames, collects one list of values for each series and totals
 * for each task name, and passes the lists to statistics. The ratios at its end rest on those
 * averages and sums.
 */
#include "Util/Performance/Repository.h"

#include "Util/Assert.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace Util::Performance {

namespace {

constexpr double frameBudgetMilliseconds = 16.6667;

std::vector<Frame::Counter> freshMisc() {
    std::vector<Frame::Counter> misc;
    misc.reserve(8);
    return misc;
}

// Reads the frame's update counter; if the name occurs twice, the later value wins. A missing or
// zero counter trips the assertion, and where execution goes on after it the frame counts as one
// update.
int updatesOf(const Frame& frame) {
    int count = 0;
    for (const auto& [value, name] : frame.misc)
        if (name == "Count Updates")
            count = static_cast<int>(value);
    if (count == 0) {
        DH_ASSERT(false, "Could not find update in misc information");
        count = 1;
    }
    return count;
}

struct TaskTotals {
    double sum = 0;
    int count = 0;
};

} // namespace

// Takes its own copy because it sorts the values. With n = 40 the picks are v[2], v[20] and v[38];
// with n = 10 they are v[0], v[5] and v[9]. An empty list gives zeros.
Statistics statistics(std::vector<double> values) {
    Statistics result;
    const size_t n = values.size();
    if (n == 0)
        return result;
    std::sort(values.begin(), values.end());
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    result.min = float(values.front());
    result.max = float(values.back());
    result.average = float(sum / double(n));
    result.p5 = float(values[n / 20]);
    result.p50 = float(values[n / 2]);
    // Below 20 values n / 20 is 0, and without the lower bound of 1 the index would be n, one past
    // the end.
    result.p95 = float(values[n - std::max<size_t>(n / 20, 1)]);
    return result;
}

Repository::Repository() : pendingMisc(freshMisc()) {}

void Repository::addMisc(std::string_view name, double value) { pendingMisc.emplace_back(value, name); }

void Repository::addFrame(double startTime, double frameGpu, double updateGpu, double renderGpu, double worldGpu,
                          double frameCpu, double updateCpu, double renderCpu, bool dropped,
                          const std::vector<Frame::Task>& updateTasks, const std::vector<Frame::Task>& renderTasks) {
    Frame frame;
    frame.startTime = startTime;
    frame.frameGpu = frameGpu;
    frame.updateGpu = updateGpu;
    frame.renderGpu = renderGpu;
    frame.worldGpu = worldGpu;
    frame.frameCpu = frameCpu;
    frame.updateCpu = updateCpu;
    frame.renderCpu = renderCpu;
    frame.dropped = dropped ? 1 : 0;
    frame.updateTasks = updateTasks;
    frame.renderTasks = renderTasks;
    frame.misc = std::move(pendingMisc);
    frames.push_back(std::move(frame));
    // A vector that was moved from has an unspecified content, so a new one is assigned to start
    // the next frame without counters.
    pendingMisc = freshMisc();
    // A loop rather than one pop: after keepAllFrames is switched off, the next frame added drops
    // the whole surplus at once.
    if (!keepAllFrames)
        while (frames.size() > frameLimit)
            frames.pop_front();
}

// The references point into the deque, so they last only until clear, or until addFrame trims the
// frame they refer to.
std::vector<std::reference_wrapper<const Frame>> Repository::recentFrames(int n) const {
    const size_t count = std::min(frames.size(), static_cast<size_t>(std::max(n, 0)));
    return {frames.end() - static_cast<std::ptrdiff_t>(count), frames.end()};
}

// Swapping with an empty deque also gives up the old one's storage. Counters in pendingMisc stay
// and go into the next frame.
void Repository::clear() { std::deque<Frame>().swap(frames); }

Summary Repository::summary(int n) const {
    Summary summary;
    const auto selected = recentFrames(n);
    // Returning here keeps the divisions below from running with a frame count of zero.
    if (selected.empty())
        return summary;

    std::vector<double> renderGpu, updateGpu, frameGpu, worldGpu, renderCpu, updateCpu, frameCpu;
    double updateGpuSum = 0, worldGpuSum = 0;
    // Being ordered maps, they put the task statistics in order of name.
    std::map<std::string, TaskTotals, std::less<>> updateTasks, renderTasks;
    for (const Frame& frame : selected) {
        renderGpu.push_back(frame.renderGpu);
        updateGpu.push_back(frame.updateGpu);
        frameGpu.push_back(frame.frameGpu);
        worldGpu.push_back(frame.worldGpu);
        renderCpu.push_back(frame.renderCpu);
        updateCpu.push_back(frame.updateCpu);
        frameCpu.push_back(frame.frameCpu);
        updateGpuSum += frame.updateGpu;
        worldGpuSum += frame.worldGpu;
        for (const auto& task : frame.updateTasks) {
            auto& totals = updateTasks[std::string(task.name)];
            totals.sum += task.milliseconds;
            ++totals.count;
        }
        for (const auto& task : frame.renderTasks) {
            auto& totals = renderTasks[std::string(task.name)];
            totals.sum += task.milliseconds;
            ++totals.count;
        }
        ++summary.frameCount;
        if (frame.dropped)
            ++summary.droppedFrames;
        summary.updateCount += updatesOf(frame);
    }

    summary.renderGpu = statistics(renderGpu);
    summary.updateGpu = statistics(updateGpu);
    summary.frameGpu = statistics(frameGpu);
    summary.worldGpu = statistics(worldGpu);
    summary.renderCpu = statistics(renderCpu);
    summary.updateCpu = statistics(updateCpu);
    summary.frameCpu = statistics(frameCpu);
    const double frames = summary.frameCount;
    const double updates = summary.updateCount;
    // An entry exists only once a task was counted, so totals.count is at least 1. A task that ran
    // 6 times for 12 ms over 3 updates in 2 frames gets 2 per invocation, 4 per update and 6 per
    // frame.
    for (const auto& [name, totals] : updateTasks)
        summary.updateTaskStatistics.push_back({float(totals.sum / totals.count), float(totals.sum / updates),
                                                float(totals.sum / frames), name});
    for (const auto& [name, totals] : renderTasks)
        summary.renderTaskStatistics.push_back({float(totals.sum / totals.count), float(totals.sum / frames),
                                                float(totals.sum / frames), name});
    summary.droppedFraction = float(summary.droppedFrames / frames);
    summary.updatesEachFrame = float(updates / frames);
    summary.averageWorldStep = float(worldGpuSum / updates);
    // The update time outside the world steps, spread over the frames.
    summary.averageFixedUpdate = float((updateGpuSum - worldGpuSum) / frames);
    // The world steps that fit into the budget once rendering and the fixed update are paid. With
    // 6 ms of rendering, 2.6667 ms fixed and 2 ms a step, (16.6667 - 8.6667) / 2 gives 4. It turns
    // negative when the first two exceed the budget.
    summary.maxUpdatesEachFrame =
        float((frameBudgetMilliseconds - (summary.renderGpu.average + summary.averageFixedUpdate)) /
              summary.averageWorldStep);
    return summary;
}

} // namespace Util::Performance

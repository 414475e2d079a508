/*
 * Measures each frame on the CPU and the GPU, in milliseconds, and files the result in the
 * performance repository. The runner's four methods belong in the order update begin, update end,
 * render begin, render end, and share one timestamp batch that the last of them ends. The next
 * frame's update begin reads that batch, sums up its stamps and files them together with the CPU
 * times, which still hold the previous frame's values at that moment.
 */
#include "Games/FrameTiming.h"

#include "Games/Runner.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"

#include <epoxy/gl.h>

#include <optional>

namespace Games {

namespace FrameTiming {

namespace {

double toMilliseconds(int64_t nanoseconds) { return double(nanoseconds) / 1000000.0; }

double now() { return double(Util::Performance::elapsedMicroseconds()) / 1000.0; }

} // namespace

// A due time of 0 means no schedule yet, so the first frame only starts one. With a period of 20
// and a frame due at 100, a start at 110 is punctual and the next is due at 120; a start at 119 is
// 19 past due, over the limit of 18, so it is late and the next is due at 139.
bool advanceDue(double now, double& nextFrameDue, double period) {
    if (nextFrameDue == 0) {
        nextFrameDue = now + period;
        return false;
    }
    if (now - nextFrameDue > 0.9 * period) {
        nextFrameDue = now + period;
        return true;
    }
    nextFrameDue += period;
    return false;
}

GpuFrame reduce(const std::vector<Util::Performance::TimestampResult>& stamps) {
    namespace Tag = Util::Performance::Tag;
    GpuFrame frame;
    std::optional<uint64_t> updateStart, updateEnd, renderStart, renderEnd;
    double updateTaskSum = 0;
    for (size_t i = 0; i < stamps.size(); ++i) {
        const auto& stamp = stamps[i];
        // A stamp closes the stretch since the one before it, whatever that one's tag, so the
        // first has no gap. Both times are made signed before subtracting, so a stamp earlier than
        // its predecessor gives a small negative gap instead of a huge one.
        const double gap = i == 0 ? 0.0 : toMilliseconds(int64_t(stamp.gpuTime) - int64_t(stamps[i - 1].gpuTime));
        switch (stamp.tag) {
        case Tag::updateTask:
            if (i > 0) {
                updateTaskSum += gap;
                frame.updateTasks.push_back({gap, stamp.label});
            }
            break;
        case Tag::renderScope:
            if (i > 0)
                frame.renderTasks.push_back({gap, stamp.label});
            break;
        // The first stamp with this tag is the start; a later one is the end.
        case Tag::updateSpan:
            (updateStart ? updateEnd : updateStart) = stamp.gpuTime;
            break;
        case Tag::renderSpan:
            (renderStart ? renderEnd : renderStart) = stamp.gpuTime;
            break;
        case Tag::worldStep:
            frame.worldGpu = toMilliseconds(int64_t(stamp.gpuTime) - int64_t(stamps.front().gpuTime));
            break;
        default:
            break;
        }
    }
    // An end is set only after its start, so testing the ends is enough to read all four.
    if (updateEnd && renderEnd) {
        frame.updateGpu = toMilliseconds(int64_t(*updateEnd) - int64_t(*updateStart));
        frame.renderGpu = toMilliseconds(int64_t(*renderEnd) - int64_t(*renderStart));
    }
    if (stamps.size() >= 2)
        frame.frameGpu = toMilliseconds(int64_t(stamps.back().gpuTime) - int64_t(stamps.front().gpuTime));
    // Update time that no task stamp accounts for is listed too: a span of 5 ms with tasks of 3 ms
    // gets an "unknown" entry of 2 ms.
    if (updateTaskSum < frame.updateGpu)
        frame.updateTasks.push_back({frame.updateGpu - updateTaskSum, "unknown"});
    return frame;
}

} // namespace FrameTiming

double Runner::framePeriod() const { return 1000.0 / frameRate; }

void Runner::beginUpdateTiming() {
    // Kept before it is overwritten, as the report below is filed under the previous frame's
    // start.
    previousFrameStart = frameStart;
    frameStart = FrameTiming::now();
    const bool late = FrameTiming::advanceDue(frameStart, nextFrameDue, framePeriod());
    // The previous frame's stamps are read one frame late, when the GPU has
    // (nearly) passed them, so the wait is short.
    if (timingBatch && timingBatch->isEnded())
        reportFrameTiming(timingBatch->read(), late);
    timingBatch = Util::Performance::TimestampRing::instance().beginBatch();
    timingBatch->record("update start", Util::Performance::Tag::updateSpan);
}

void Runner::endUpdateTiming() {
    if (timingBatch)
        timingBatch->record("update end", Util::Performance::Tag::updateSpan);
    updateTime = FrameTiming::now() - frameStart;
}

void Runner::beginRenderTiming() {
    renderStart = FrameTiming::now();
    if (timingBatch)
        timingBatch->record("render start", Util::Performance::Tag::renderSpan);
    // Hands the commands queued so far to the GPU without waiting for them to finish.
    glFlush();
}

double Runner::endRenderTiming() {
    if (timingBatch) {
        timingBatch->record("render end", Util::Performance::Tag::renderSpan);
        timingBatch->end();
    }
    const double end = FrameTiming::now();
    renderTime = end - renderStart;
    frameTime = end - frameStart;
    return frameTime;
}

void Runner::reportFrameTiming(const std::vector<Util::Performance::TimestampResult>& stamps, bool late) {
    const auto gpu = FrameTiming::reduce(stamps);
    Util::Performance::Repository::instance().addFrame(previousFrameStart, gpu.frameGpu, gpu.updateGpu,
                                                       gpu.renderGpu, gpu.worldGpu, frameTime, updateTime, renderTime,
                                                       late, gpu.updateTasks, gpu.renderTasks);
}

} // namespace Games

/*
 * Prints a finished Summary as four CSV tables in one stream, separated by empty lines: the timing
 * series, the update tasks, the render tasks and the general figures. It computes nothing but the
 * dropped percentage; the other numbers are printed as they stand in the summary.
 */
#include "Util/Performance/Repository.h"

#include <fmt/format.h>

#include <ostream>

namespace Util::Performance {

namespace {

// Flushes after each line, so lines already written don't wait in the stream's buffer if the run
// ends early.
void line(std::ostream& out, const std::string& text) { out << text << '\n' << std::flush; }

// The order of the values has to match the heading that writeReport prints first, with the average
// between p50 and p95.
void series(std::ostream& out, const char* name, const Statistics& s) {
    line(out, fmt::format("{},{:.2f},{:.2f},{:.2f},{:.2f},{:.2f},{:.2f}", name, s.min, s.p5, s.p50, s.average, s.p95,
                          s.max));
}

} // namespace

void writeReport(std::ostream& out, const Summary& summary) {
    line(out, "name,min,_5,_50,average,_95,max");
    series(out, "renderGPU", summary.renderGpu);
    series(out, "updateGPU", summary.updateGpu);
    series(out, "frameGPU", summary.frameGpu);
    series(out, "renderCPU", summary.renderCpu);
    series(out, "updateCPU", summary.updateCpu);
    series(out, "frameCPU", summary.frameCpu);
    series(out, "worldGPU", summary.worldGpu);

    line(out, "");
    line(out, "Update GPU Task,Per Invocation,Per Update,Per Frame");
    for (const auto& task : summary.updateTaskStatistics)
        line(out, fmt::format("{},{:.2f},{:.2f},{:.2f}", task.name, task.perInvocation, task.perUpdate, task.perFrame));

    line(out, "");
    line(out, "Render GPU Task,Per Invocation,Per Render");
    // For a render task perUpdate holds the total per frame, which is what the Per Render column
    // shows, so perFrame is not printed.
    for (const auto& task : summary.renderTaskStatistics)
        line(out, fmt::format("{},{:.2f},{:.2f}", task.name, task.perInvocation, task.perUpdate));

    line(out, "");
    line(out, "General Stat,Value");
    line(out, fmt::format("Total Frames,{}", summary.frameCount));
    line(out, fmt::format("Dropped Frames,{}", summary.droppedFrames));
    // The summary holds a fraction: 0.25 is printed as 25.00.
    line(out, fmt::format("Dropped Percent,{:.2f}", summary.droppedFraction * 100.0f));
    line(out, fmt::format("Total Updates,{}", summary.updateCount));
    line(out, fmt::format("Total Updates Per Frame,{:.2f}", summary.updatesEachFrame));
    line(out, fmt::format("Average World Step,{:.2f}", summary.averageWorldStep));
    line(out, fmt::format("Average Fixed Update,{:.2f}", summary.averageFixedUpdate));
    line(out, fmt::format("Average Render Time,{:.2f}", summary.renderGpu.average));
    line(out, fmt::format("Theoretical Max Updates Per Frame,{:.2f}", summary.maxUpdatesEachFrame));
}

} // namespace Util::Performance

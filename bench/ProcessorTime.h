#pragma once

#include <ctime>

// Processor time of the whole process so far, the GL driver's threads
// included: what a pass costs in work. A shared machine's load stretches the
// wall-clock time of a pass spread over many threads far more than this.
inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Processor time of the calling thread alone: on a software renderer the
// draw calls' vertex work (vertex shaders, clipping, binning) is done on it.
inline double threadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Adds the processor time a call takes to `total`.
template <typename Call>
void addProcessorTime(double& total, Call&& call) {
    const double start = processorSeconds();
    call();
    total += processorSeconds() - start;
}

#pragma once

#include "Util/Serialisation/Buffer.h"

#include <glm/vec2.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace Simulation::Export::Minecraft {

struct RegionResult {
    glm::ivec2 region;
    Util::Serialisation::Buffer bytes;
};

// The regions still to build and the finished ones between the export task
// and its workers. A worker's failure is kept here too: the first one ends the
// export, and the jobs are dropped so the other workers stop after the region
// in hand.
class RegionQueue {
public:
    void push(glm::ivec2 region);
    std::optional<glm::ivec2> pop();
    // Drops every job still waiting.
    void clear();
    void pushResult(RegionResult&& result);
    std::optional<RegionResult> popResult();

    void fail(std::exception_ptr error);
    std::exception_ptr failure();
    // A worker that leaves its loop, however, says so.
    void workerEnded();
    void workerStarted();
    // Waits until a result, a failure or the last worker's end is there, or
    // the timeout passes (the task polls the player's cancel in between).
    void waitForNews(std::chrono::milliseconds timeout);
    bool workersRunning();

private:
    std::mutex jobsMutex;
    std::deque<glm::ivec2> jobs;
    std::mutex resultsMutex;
    std::condition_variable news;
    std::deque<RegionResult> results;
    std::exception_ptr error;
    int activeWorkers = 0;
};

} // namespace Simulation::Export::Minecraft

/*
 * Passes region coordinates out to workers and finished bytes back, both first in, first out. The
 * jobs have one mutex; results, the failure and the worker count share the other, which the
 * condition variable waits on. No method holds both at once, so there is no lock order to keep.
 */
#include "Simulation/Export/Minecraft/RegionQueue.h"

namespace Simulation::Export::Minecraft {

void RegionQueue::push(glm::ivec2 region) {
    std::lock_guard lock(jobsMutex);
    jobs.push_back(region);
}

std::optional<glm::ivec2> RegionQueue::pop() {
    std::lock_guard lock(jobsMutex);
    if (jobs.empty())
        return std::nullopt;
    const glm::ivec2 region = jobs.front();
    jobs.pop_front();
    return region;
}

void RegionQueue::clear() {
    std::lock_guard lock(jobsMutex);
    jobs.clear();
}

void RegionQueue::pushResult(RegionResult&& result) {
    {
        std::lock_guard lock(resultsMutex);
        results.push_back(std::move(result));
    }
    news.notify_all();
}

std::optional<RegionResult> RegionQueue::popResult() {
    std::lock_guard lock(resultsMutex);
    if (results.empty())
        return std::nullopt;
    RegionResult result = std::move(results.front());
    results.pop_front();
    return result;
}

void RegionQueue::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(resultsMutex);
        // Later failures are dropped. The kept one is not reset, so every wait after it returns at
        // once.
        if (!error)
            error = std::move(failure);
    }
    clear();
    news.notify_all();
}

std::exception_ptr RegionQueue::failure() {
    std::lock_guard lock(resultsMutex);
    return error;
}

void RegionQueue::workerStarted() {
    std::lock_guard lock(resultsMutex);
    ++activeWorkers;
}

void RegionQueue::workerEnded() {
    {
        std::lock_guard lock(resultsMutex);
        --activeWorkers;
    }
    news.notify_all();
}

void RegionQueue::waitForNews(std::chrono::milliseconds timeout) {
    std::unique_lock lock(resultsMutex);
    // A count of zero also holds before the first workerStarted, so workers must be counted in
    // before the wait or it ends early.
    news.wait_for(lock, timeout, [this] { return !results.empty() || error || activeWorkers == 0; });
}

bool RegionQueue::workersRunning() {
    std::lock_guard lock(resultsMutex);
    return activeWorkers > 0;
}

} // namespace Simulation::Export::Minecraft

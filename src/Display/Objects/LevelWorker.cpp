/*
 * Runs queued level computations on one thread, first in, first out. compute wraps its arguments
 * in a packaged task, queues it under the mutex and wakes run, which executes it with the lock
 * released, so callers can queue more meanwhile.
 */
#include "Display/Objects/LevelWorker.h"

#include "Display/Objects/DynamicChunk.h"

#include <utility>

namespace Display::Objects {

// thread is declared last in the class, so the mutex, condition variable and queue exist before
// run touches them.
LevelWorker::LevelWorker() : thread([this] { run(); }) {}

LevelWorker::~LevelWorker() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

std::future<Entities> LevelWorker::compute(glm::vec3 camera, std::vector<float> squaredDistances, Entities entities,
                                           ObjectType type) {
    std::packaged_task<Entities()> task(
        [camera, distances = std::move(squaredDistances), entities = std::move(entities), type]() mutable {
            return computeLevels(camera, std::move(distances), std::move(entities), type);
        });
    auto result = task.get_future();
    {
        const std::lock_guard lock(mutex);
        asked.push_back(std::move(task));
    }
    wake.notify_one();
    return result;
}

void LevelWorker::run() {
    for (;;) {
        std::packaged_task<Entities()> task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !asked.empty(); });
            // After stopping is set the loop goes on until the queue is empty, so each queued task
            // still fulfils its future.
            if (asked.empty())
                return;
            task = std::move(asked.front());
            asked.pop_front();
        }
        task();
    }
}

} // namespace Display::Objects

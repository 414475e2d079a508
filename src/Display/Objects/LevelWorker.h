#pragma once

#include "Display/Objects/Entities.h"
#include "Display/Objects/ObjectType.h"

#include <glm/vec3.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Display::Objects {

// The thread the dynamic chunks' detail levels are worked out on, one
// computation after another in the order asked (computeLevels). A thread
// started for each computation cost the main thread more than the work it
// handed off: every chunk of animals asks each frame, as their groups come
// anew, 58 of them in an open land's view.
class LevelWorker {
public:
    LevelWorker();
    // Works out what was asked, then stops.
    ~LevelWorker();
    LevelWorker(const LevelWorker&) = delete;
    LevelWorker& operator=(const LevelWorker&) = delete;

    // Queues computeLevels with these arguments; its result comes through
    // the future.
    std::future<Entities> compute(glm::vec3 camera, std::vector<float> squaredDistances, Entities entities,
                                  ObjectType type);

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::packaged_task<Entities()>> asked;
    bool stopping = false;
    std::thread thread;
};

} // namespace Display::Objects

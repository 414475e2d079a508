/*
 * Creates a timing store and a log store in the shared maps, points the calling thread at them,
 * and undoes both on destruction. The maps change under their exclusive locks, while the
 * current-store pointers belong to the thread.
 */
#include "Util/Performance/ThreadRegistration.h"

#include "Util/Performance/Log.h"
#include "Util/Performance/Timer.h"

#include <mutex>

namespace Util::Performance {

namespace {

template <typename Map>
auto& registerStore(Map& map, const std::string& name) {
    std::unique_lock lock(map.lock);
    const int32_t id = map.nextId++;
    // Map nodes stay where they are, so the reference outlives the lock and later insertions.
    return map.stores.try_emplace(id, id, name).first->second;
}

template <typename Map>
void removeStore(Map& map, int32_t id) {
    std::unique_lock lock(map.lock);
    map.stores.erase(id);
}

int32_t registerTiming(const std::string& name) {
    auto& store = registerStore(timingMap(), name);
    currentTimingStore() = &store;
    return store.id;
}

// If this throws, the destructor won't run, so the timing half is undone here.
int32_t registerLog(const std::string& name, int32_t timingId, TimingStore* previousTiming) {
    try {
        auto& store = registerStore(logMap(), name);
        currentLogStore() = &store;
        return store.id;
    } catch (...) {
        currentTimingStore() = previousTiming;
        removeStore(timingMap(), timingId);
        throw;
    }
}

} // namespace

ThreadRegistration::ThreadRegistration(const std::string& name)
    : previousTiming(currentTimingStore()), previousLog(currentLogStore()), timingId(registerTiming(name)),
      logId(registerLog(name, timingId, previousTiming)) {}

// Pointers are handed back before the stores are erased, and only if they still refer to this
// registration's stores.
ThreadRegistration::~ThreadRegistration() {
    if (currentLogStore() && currentLogStore()->id == logId)
        currentLogStore() = previousLog;
    if (currentTimingStore() && currentTimingStore()->id == timingId)
        currentTimingStore() = previousTiming;
    removeStore(logMap(), logId);
    removeStore(timingMap(), timingId);
}

} // namespace Util::Performance

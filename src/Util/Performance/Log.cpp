/*
 * Hands each thread a reference to its own thread-local store pointer, which registration can set,
 * and looks up stores by id in one process-wide map under a shared lock.
 */
#include "Util/Performance/Log.h"

#include "Util/Assert.h"

#include <mutex>

namespace Util::Performance {

LogStore::LogStore(int32_t id, std::string name)
    : id(id), name(std::move(name)), records(std::make_unique<LogRecord[]>(capacity)) {}

std::vector<LogRecord> LogStore::snapshot() const {
    std::vector<LogRecord> list;
    for (int32_t i = 0; i < capacity; ++i) {
        // The walk starts at writeIndex, the oldest slot, and wraps: from 8190 it reads 8190,
        // 8191, 0, 1.
        const auto& record = records[(writeIndex + i) % capacity];
        if (record.kind != 0)
            list.push_back(record);
    }
    return list;
}

LogMap& logMap() {
    static LogMap map;
    return map;
}

LogStore*& currentLogStore() {
    thread_local LogStore* store = nullptr;
    return store;
}

int32_t currentLogStoreId() {
    const LogStore* store = currentLogStore();
    assertTrue(store != nullptr, "Thread logging not initialised", __FILE__, __LINE__);
    return store ? store->id : -1;
}

LogStore* logStore(int32_t id) {
    // Registration on another thread may change the map meanwhile.
    std::shared_lock lock(logMap().lock);
    const auto found = logMap().stores.find(id);
    assertTrue(found != logMap().stores.end(), "Thread log store does not exist", __FILE__, __LINE__);
    // The pointer stays valid after the lock is released because std::map never moves its elements
    // on insertion; erasing the entry would break it.
    return found == logMap().stores.end() ? nullptr : &found->second;
}

} // namespace Util::Performance

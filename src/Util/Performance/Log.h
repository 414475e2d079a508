#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Util::Performance {

struct LogRecord {
    int32_t kind = 0; // 0: an empty slot
    std::string message;
    std::string source;
    int64_t time = 0; // microseconds since program start
};

// The log records of one registered thread. Nothing appends to them yet; they
// exist for the readers that list a service's records.
class LogStore {
public:
    static constexpr int32_t capacity = 8192;

    LogStore(int32_t id, std::string name);
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // The non-empty records, oldest first.
    std::vector<LogRecord> snapshot() const;

    const int32_t id;
    const std::string name;

private:
    std::unique_ptr<LogRecord[]> records;
    int32_t writeIndex = 0;
};

// Every thread's log store by id. Take the lock shared to read the map.
struct LogMap {
    std::shared_mutex lock;
    std::map<int32_t, LogStore> stores;
    int32_t nextId = 1; // under the exclusive lock
};
LogMap& logMap();

// The calling thread's log store; null until it registers.
LogStore*& currentLogStore();

// The calling thread's log store id; -1 (after a soft-check report) when the
// thread never registered.
int32_t currentLogStoreId();

// The log store with the id; null (after a soft-check report) when there is none.
LogStore* logStore(int32_t id);

} // namespace Util::Performance

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Util::Performance {

// One timed scope as readers see it; times in microseconds since program start.
struct TimerRecord {
    int64_t start = -1;
    int64_t end = -1;
    int64_t duration = -1;
    const char* label = nullptr; // a static text
    bool used = false;
    int32_t depth = -1;
};

// A slot of the ring. Its owner thread writes it while readers copy it, so
// every field is atomic; a reader may still see a record half-way through an
// update, which a diagnostic view tolerates.
struct TimerSlot {
    std::atomic<int64_t> start{-1};
    std::atomic<int64_t> end{-1};
    std::atomic<int64_t> duration{-1};
    std::atomic<const char*> label{nullptr};
    std::atomic<bool> used{false};
    std::atomic<int32_t> depth{-1};

    void reset();
    TimerRecord read() const;
};

// The latest timed scopes of one registered thread, written only by it.
class TimingStore {
public:
    static constexpr int32_t capacity = 8192;

    TimingStore(int32_t id, std::string name);
    TimingStore(const TimingStore&) = delete;
    TimingStore& operator=(const TimingStore&) = delete;

    // The used slots, oldest first.
    std::vector<TimerRecord> snapshot() const;

    // Hands out the next slot (reusing the oldest) for a scope that starts.
    TimerSlot* take(const char* label, int32_t depth);
    void clear();

    const int32_t id;
    const std::string name;

private:
    struct AlignedDelete {
        void operator()(TimerSlot* slots) const;
    };
    std::unique_ptr<TimerSlot[], AlignedDelete> records;
    std::atomic<int32_t> writeIndex{0};
};

// Every thread's timing store by id. Take the lock shared to read the map.
struct TimingMap {
    std::shared_mutex lock;
    std::map<int32_t, TimingStore> stores;
    int32_t nextId = 1; // under the exclusive lock
};
TimingMap& timingMap();

// Times its own lifetime into the calling thread's timing store.
class Timer {
public:
    explicit Timer(const char* label);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    TimerSlot* slot;
    int64_t start;
};

// Empties the calling thread's timing store (a running timer's slot stays unused).
void clearThreadRecords();

// The calling thread's timing store; null until it registers.
TimingStore*& currentTimingStore();

} // namespace Util::Performance

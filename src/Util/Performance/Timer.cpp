/*
 * Records timed scopes into a ring of slots owned by each registered thread. A Timer takes a slot
 * from its thread's TimingStore when it starts and fills in the times when it ends, while snapshot
 * copies the slots for readers. The fields are relaxed atomics, so single values are whole but a
 * record may be mixed.
 */
#include "Util/Performance/Timer.h"

#include "Util/Assert.h"
#include "Util/Performance/ProgramClock.h"

#include <mutex>
#include <new>

namespace Util::Performance {

namespace {

constexpr std::align_val_t slotAlignment{32};

// Nesting level of the thread's running timers: an outer scope gets 0, one inside it 1.
thread_local int32_t scopeDepth = 0;

} // namespace

void TimerSlot::reset() {
    start.store(-1, std::memory_order_relaxed);
    end.store(-1, std::memory_order_relaxed);
    duration.store(-1, std::memory_order_relaxed);
    label.store(nullptr, std::memory_order_relaxed);
    used.store(false, std::memory_order_relaxed);
    depth.store(-1, std::memory_order_relaxed);
}

TimerRecord TimerSlot::read() const {
    return {start.load(std::memory_order_relaxed),    end.load(std::memory_order_relaxed),
            duration.load(std::memory_order_relaxed), label.load(std::memory_order_relaxed),
            used.load(std::memory_order_relaxed),     depth.load(std::memory_order_relaxed)};
}

// The slots were built by placement new in raw aligned memory, so they are destroyed one by one
// and freed with the same alignment.
void TimingStore::AlignedDelete::operator()(TimerSlot* slots) const {
    for (int32_t i = 0; i < capacity; ++i)
        slots[i].~TimerSlot();
    ::operator delete[](slots, slotAlignment);
}

TimingStore::TimingStore(int32_t id, std::string name) : id(id), name(std::move(name)) {
    auto* memory = static_cast<TimerSlot*>(::operator new[](sizeof(TimerSlot) * capacity, slotAlignment));
    for (int32_t i = 0; i < capacity; ++i)
        new (memory + i) TimerSlot();
    records.reset(memory);
}

std::vector<TimerRecord> TimingStore::snapshot() const {
    std::vector<TimerRecord> list;
    // The next slot to write is the oldest once the ring is full. With writeIndex at 3 the order
    // is 3 to 8191, then 0 to 2; before the first wrap the unused slots are skipped.
    const int32_t oldest = writeIndex.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < capacity; ++i) {
        const auto record = records[(oldest + i) % capacity].read();
        if (record.used)
            list.push_back(record);
    }
    return list;
}

// Only the owner thread advances writeIndex, so a separate load and store are enough. Until the
// scope ends, its times read -1.
TimerSlot* TimingStore::take(const char* label, int32_t depth) {
    const int32_t index = writeIndex.load(std::memory_order_relaxed);
    TimerSlot* slot = &records[index];
    slot->start.store(-1, std::memory_order_relaxed);
    slot->end.store(-1, std::memory_order_relaxed);
    slot->duration.store(-1, std::memory_order_relaxed);
    slot->label.store(label, std::memory_order_relaxed);
    slot->depth.store(depth, std::memory_order_relaxed);
    slot->used.store(true, std::memory_order_relaxed);
    writeIndex.store((index + 1) % capacity, std::memory_order_relaxed);
    return slot;
}

// Leaves writeIndex alone, so recording goes on from the same position.
void TimingStore::clear() {
    for (int32_t i = 0; i < capacity; ++i)
        records[i].reset();
}

TimingMap& timingMap() {
    static TimingMap map;
    return map;
}

TimingStore*& currentTimingStore() {
    thread_local TimingStore* store = nullptr;
    return store;
}

Timer::Timer(const char* label) {
    const int32_t depth = scopeDepth++;
    {
        std::shared_lock lock(timingMap().lock);
        TimingStore* store = currentTimingStore();
        assertTrue(store != nullptr, "Thread not initialised", __FILE__, __LINE__);
        if (store) {
            slot = store->take(label, depth);
        } else {
            // An unregistered thread times into a slot nobody reads.
            thread_local TimerSlot unread;
            slot = &unread;
        }
    }
    // Read last, so that waiting for the lock and preparing the slot are not counted.
    start = elapsedMicroseconds();
}

Timer::~Timer() {
    const int64_t end = elapsedMicroseconds();
    slot->start.store(start, std::memory_order_relaxed);
    slot->end.store(end, std::memory_order_relaxed);
    slot->duration.store(end - start, std::memory_order_relaxed);
    breakpoint(end < start);
    --scopeDepth;
}

void clearThreadRecords() {
    if (TimingStore* store = currentTimingStore())
        store->clear();
}

} // namespace Util::Performance

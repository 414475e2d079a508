#pragma once

#include "Util/Singleton.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Util::Performance {

// What a timestamp stands for; the runner reads the tags when it sums a frame.
namespace Tag {
inline constexpr int64_t marker = 0;
inline constexpr int64_t updateTask = 2; // its time is the gap to the stamp before
inline constexpr int64_t renderScope = 4; // the same, for a GpuScope
inline constexpr int64_t updateSpan = 5;
inline constexpr int64_t renderSpan = 6;
inline constexpr int64_t worldStep = 7;
} // namespace Tag

struct TimestampResult {
    std::string_view label;
    int64_t tag = 0;
    uint64_t gpuTime = 0; // GL_TIMESTAMP, nanoseconds
};

class TimestampRing;

// The stamps of one frame: from its "batch start" to its "batch end".
class Batch {
public:
    explicit Batch(TimestampRing& ring, uint32_t startSlot) : ring(&ring), startSlot(startSlot) {}

    void record(std::string_view label, int64_t tag);
    void end();
    // Waits for the GPU to pass each stamp.
    std::vector<TimestampResult> read() const;

    uint32_t getStartSlot() const { return startSlot; }
    uint32_t getEndSlot() const { return endSlot; }
    bool isEnded() const { return ended; }

private:
    TimestampRing* ring;
    uint32_t startSlot;
    uint32_t endSlot = 0;
    bool ended = false;
};

// A fixed pool of GL timestamp queries, reused round the ring so that a stamp
// costs a slot write and one query command. Main thread only: the queries
// belong to the context that was current when the ring was first used, and
// they go with that context.
class TimestampRing : public Singleton<TimestampRing> {
public:
    static constexpr uint32_t capacity = 1024;

    // A ring besides the process-wide one, for stamps kept apart from the
    // frame's (the display's layer timings).
    TimestampRing();

    void record(std::string_view label, int64_t tag);
    Batch beginBatch();
    uint32_t getWriteIndex() const { return writeIndex; }

    // Slots between two ring positions, inclusive, wrapping round the ring.
    static uint32_t slotCount(uint32_t startSlot, uint32_t endSlot);

private:
    friend class Singleton<TimestampRing>;
    friend class Batch;

    struct Label {
        std::string_view text;
        int64_t tag = 0;
    };

    uint32_t writeIndex = 0;
    alignas(32) std::array<uint32_t, capacity> queries{};
    std::array<Label, capacity> labels{};
};

} // namespace Util::Performance

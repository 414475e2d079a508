#pragma once

#include "Util/Time.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>

namespace Display::Objects {

// When each chunk's objects passed the points between generation and the
// screen, for tracing a chunk that shows up late or never. The tree job
// writes on the objects thread, the display on its own and the developer
// tools read on the interface thread: every map is behind the one lock, so a
// printout never walks a map while another thread inserts into it.
class DebugTimings {
public:
    // Ordered by x, then y.
    struct PositionLess {
        bool operator()(glm::ivec2 a, glm::ivec2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    };
    using Times = std::map<glm::ivec2, Util::Time, PositionLess>;
    using SubTypeTimes = std::map<glm::ivec2, std::map<std::int32_t, Util::Time>, PositionLess>;

    struct ChunkSummary {
        glm::ivec2 position{0, 0};
        Util::Time generated;
        bool hasGenerated = false;
        Util::Time groupReceived;
        bool hasGroupReceived = false;
        Util::Time treesReceived;
        bool hasTreesReceived = false;
    };

    void setGenerated(glm::ivec2 position, Util::Time time);
    void setGroupReceived(glm::ivec2 position, Util::Time time);
    void setTreesReceived(glm::ivec2 position, Util::Time time);
    void setConstructed(glm::ivec2 position, std::int32_t subType, Util::Time time);
    void setDestroyed(glm::ivec2 position, std::int32_t subType, Util::Time time);

    ChunkSummary lookup(glm::ivec2 position) const;
    // The chunk's lines: its three times (or that it never got there), then
    // one line per sub-type constructed and destroyed, in sub-type order.
    void print(glm::ivec2 position, std::ostream& out) const;
    void print(glm::ivec2 position) const;

private:
    ChunkSummary lookupLocked(glm::ivec2 position) const;

    mutable std::mutex mutex;
    Times generated;
    Times groupReceived;
    Times treesReceived;
    SubTypeTimes constructed;
    SubTypeTimes destroyed;
};

// The process's one record, made on first use and kept until exit. Inline so
// the generate jobs on the simulation side reach it without linking the display.
inline DebugTimings& debugTimings() {
    static DebugTimings* const record = new DebugTimings;
    return *record;
}

} // namespace Display::Objects

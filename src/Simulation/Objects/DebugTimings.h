#pragma once

#include "Util/Time.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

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

    // Inline, as is the record itself: the tree jobs on the simulation side
    // write it without linking the display.
    void setGenerated(glm::ivec2 position, Util::Time time) { set(generated, position, time); }
    void setGroupReceived(glm::ivec2 position, Util::Time time) { set(groupReceived, position, time); }
    void setTreesReceived(glm::ivec2 position, Util::Time time) { set(treesReceived, position, time); }
    void setConstructed(glm::ivec2 position, std::int32_t subType, Util::Time time) {
        std::lock_guard lock(mutex);
        constructed[position][subType] = time;
    }
    void setDestroyed(glm::ivec2 position, std::int32_t subType, Util::Time time) {
        std::lock_guard lock(mutex);
        destroyed[position][subType] = time;
    }

    ChunkSummary lookup(glm::ivec2 position) const {
        std::lock_guard lock(mutex);
        return lookupLocked(position);
    }
    // The chunk's lines: its three times (or that it never got there), then
    // one line per sub-type constructed and destroyed, in sub-type order.
    void print(glm::ivec2 position, std::ostream& out) const;
    // To standard error, where the developer's dumps go.
    void print(glm::ivec2 position) const;

private:
    void set(Times& times, glm::ivec2 position, Util::Time time) {
        std::lock_guard lock(mutex);
        times[position] = time;
    }
    ChunkSummary lookupLocked(glm::ivec2 position) const {
        ChunkSummary summary;
        summary.position = position;
        std::tie(summary.generated, summary.hasGenerated) = find(generated, position);
        std::tie(summary.groupReceived, summary.hasGroupReceived) = find(groupReceived, position);
        std::tie(summary.treesReceived, summary.hasTreesReceived) = find(treesReceived, position);
        return summary;
    }
    // The time and whether the map holds the position at all.
    static std::pair<Util::Time, bool> find(const Times& times, glm::ivec2 position) {
        const auto found = times.find(position);
        return found == times.end() ? std::pair{Util::Time(), false} : std::pair{found->second, true};
    }

    mutable std::mutex mutex;
    Times generated;
    Times groupReceived;
    Times treesReceived;
    SubTypeTimes constructed;
    SubTypeTimes destroyed;
};

// The process's one record, made on first use and kept until exit.
inline DebugTimings& debugTimings() {
    static DebugTimings* const record = new DebugTimings;
    return *record;
}

} // namespace Display::Objects

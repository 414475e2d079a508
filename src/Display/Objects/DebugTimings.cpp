/*
 * Keeps the latest time at which each chunk position passed each step, and reads it back as a
 * summary or as printed lines. The setters overwrite, so a chunk made twice shows its second time.
 * Each public method takes the lock itself, except the print to standard output, which leaves that
 * to the stream version; lookupLocked relies on its caller holding it.
 */
#include "Display/Objects/DebugTimings.h"

#include <iostream>

namespace Display::Objects {

namespace {

// The time and whether the map holds the position at all.
std::pair<Util::Time, bool> find(const DebugTimings::Times& times, glm::ivec2 position) {
    // The flag tells a missing entry from a recorded time that happens to equal the default one.
    const auto found = times.find(position);
    return found == times.end() ? std::pair{Util::Time(), false} : std::pair{found->second, true};
}

void printTime(std::ostream& out, const char* label, const char* never, const Util::Time& time, bool present) {
    if (present)
        out << label << time.seconds() << '\n';
    else
        out << never << '\n';
}

void printSubTypes(std::ostream& out, const std::map<std::int32_t, Util::Time>& times, const char* label) {
    for (const auto& [subType, time] : times)
        out << "subType=" << subType << label << time.seconds() << '\n';
}

} // namespace

void DebugTimings::setGenerated(glm::ivec2 position, Util::Time time) {
    std::lock_guard lock(mutex);
    generated[position] = time;
}

void DebugTimings::setGroupReceived(glm::ivec2 position, Util::Time time) {
    std::lock_guard lock(mutex);
    groupReceived[position] = time;
}

void DebugTimings::setTreesReceived(glm::ivec2 position, Util::Time time) {
    std::lock_guard lock(mutex);
    treesReceived[position] = time;
}

void DebugTimings::setConstructed(glm::ivec2 position, std::int32_t subType, Util::Time time) {
    std::lock_guard lock(mutex);
    // The first sub-type at a position creates the inner map. Destroying does not remove this
    // entry, so a printout can show both times for a sub-type.
    constructed[position][subType] = time;
}

void DebugTimings::setDestroyed(glm::ivec2 position, std::int32_t subType, Util::Time time) {
    std::lock_guard lock(mutex);
    destroyed[position][subType] = time;
}

DebugTimings::ChunkSummary DebugTimings::lookup(glm::ivec2 position) const {
    std::lock_guard lock(mutex);
    return lookupLocked(position);
}

// The caller must hold the mutex.
DebugTimings::ChunkSummary DebugTimings::lookupLocked(glm::ivec2 position) const {
    ChunkSummary summary;
    summary.position = position;
    std::tie(summary.generated, summary.hasGenerated) = find(generated, position);
    std::tie(summary.groupReceived, summary.hasGroupReceived) = find(groupReceived, position);
    std::tie(summary.treesReceived, summary.hasTreesReceived) = find(treesReceived, position);
    return summary;
}

void DebugTimings::print(glm::ivec2 position, std::ostream& out) const {
    // Held until the last line is written, so the summary and the sub-type lines come from one
    // state. Calling lookup here would lock the mutex twice on one thread, which std::mutex does
    // not allow.
    std::lock_guard lock(mutex);
    const ChunkSummary summary = lookupLocked(position);
    printTime(out, "generated=", "never generated", summary.generated, summary.hasGenerated);
    printTime(out, "groupReceived=", "never received", summary.groupReceived, summary.hasGroupReceived);
    printTime(out, "treesReceived=", "never received", summary.treesReceived, summary.hasTreesReceived);
    if (const auto found = constructed.find(position); found != constructed.end())
        printSubTypes(out, found->second, " constructed=");
    if (const auto found = destroyed.find(position); found != destroyed.end())
        printSubTypes(out, found->second, " destroyed=");
}

void DebugTimings::print(glm::ivec2 position) const {
    print(position, std::cout);
    // Runs after the lock is released, so a slow terminal flush holds up no setter.
    std::cout.flush();
}

} // namespace Display::Objects

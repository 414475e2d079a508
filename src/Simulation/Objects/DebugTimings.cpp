/*
 * Writes the recorded times of one chunk as text lines. The stream overload holds the lock from
 * the summary to the last line, so the output is one consistent snapshot, and threads recording
 * times wait until it is written.
 */
#include "Simulation/Objects/DebugTimings.h"

#include <iostream>

namespace Display::Objects {

namespace {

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

void DebugTimings::print(glm::ivec2 position, std::ostream& out) const {
    std::lock_guard lock(mutex);
    // Uses the variant that takes no lock, because locking this non-recursive mutex twice on one
    // thread is undefined behaviour.
    const ChunkSummary summary = lookupLocked(position);
    printTime(out, "generated=", "never generated", summary.generated, summary.hasGenerated);
    printTime(out, "groupReceived=", "never received", summary.groupReceived, summary.hasGroupReceived);
    printTime(out, "treesReceived=", "never received", summary.treesReceived, summary.hasTreesReceived);
    // A chunk without sub-type entries simply prints no such lines, unlike the three times above.
    if (const auto found = constructed.find(position); found != constructed.end())
        printSubTypes(out, found->second, " constructed=");
    if (const auto found = destroyed.find(position); found != destroyed.end())
        printSubTypes(out, found->second, " destroyed=");
}

void DebugTimings::print(glm::ivec2 position) const {
    print(position, std::cerr);
}

} // namespace Display::Objects

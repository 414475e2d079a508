#pragma once

#include "Platform/Kit/gl/Vbo.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

class ComputeOperation;

// Keeps the ice pass from running over a world whose ice is at rest: no ice,
// no sediment, no counting sentinel anywhere, and too warm for snow in every
// cell, so the pass would write back exactly what it reads. The check runs
// on the GPU before each ice pass and leaves the pass's work groups in a
// small record the pass is then dispatched from: none when the ice was at
// rest at this check and the last one and nothing else wrote the ice or the
// sentinels in between (then both buffers of each already hold the pass's
// result, whichever the swap makes current), else the whole grid. The
// program side never waits for the answer: it reads whether the last check
// found the ice at rest once the GPU is done with it, and while the ice is
// busy checks only once in `busyInterval` passes, so a world with ice pays
// little for the check.
class IceRest {
public:
    // A day of steps.
    static constexpr int busyInterval = 24;

    static constexpr const char* checkProgramName = "operations/ice/rest_check.glsl";
    static constexpr const char* groupsProgramName = "operations/ice/rest_groups.glsl";

    IceRest() = default;
    ~IceRest();
    IceRest(const IceRest&) = delete;
    IceRest& operator=(const IceRest&) = delete;

    // Whether this pass should be checked: the last answer to arrive said the
    // ice was at rest, or the ice has gone `busyInterval` passes unchecked.
    bool wanted();
    // Checks the ice as it is now and makes `flow` take its work groups from
    // the record. The layers must be the ones `flow` binds.
    void check(Layers::Layer& ice, Layers::Layer& sentinals, Layers::Layer& temperature, ComputeOperation& flow);
    // Right after the flow's dispatch: the write counts the next check
    // expects of the ice and the sentinels if nothing else writes them.
    void passed(const Layers::Layer& ice, const Layers::Layer& sentinals);
    // A pass run without a check: the next check starts afresh.
    void unchecked();

    // The work groups the last checked pass was given, read back from the
    // GPU (it waits: for tests and benchmarks).
    glm::uvec3 lastGroups() const;

private:
    struct Seen {
        const Layers::Layer* ice = nullptr;
        const Layers::Layer* sentinals = nullptr;
        std::uint64_t iceWrites = 0;
        std::uint64_t sentinelWrites = 0;
    };
    static Seen seenNow(const Layers::Layer& ice, const Layers::Layer& sentinals);
    static bool same(const Seen& a, const Seen& b);

    Seen seen;
    bool seenValid = false;
    Kit::gl::VboRef record;
    // Signalled when the GPU has run the last check.
    void* answered = nullptr;
    bool lastRest = false;
    int uncheckedPasses = busyInterval;
};

} // namespace Simulation::Data::Operations

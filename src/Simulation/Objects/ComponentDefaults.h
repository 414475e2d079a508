#pragma once

namespace Simulation::Objects {

// A usable record to hand back when a snapshot lookup misses: one per record
// type and per kind of miss, made on first use and kept for the process.
template <class T, int Kind>
T& componentDefault() {
    static T instance{};
    return instance;
}

} // namespace Simulation::Objects

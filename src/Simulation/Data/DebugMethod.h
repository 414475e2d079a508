#pragma once

namespace Simulation::Data {

// Which pass writes the "debugOutput" layer, as the developer debug window
// chooses it: a pass sends "WRITE_DEBUG" true only when the method is its own.
enum class DebugMethod : int {
    NONE = 0,
    ROCK_PROPERTIES = 1,
    ROCK_DEPTHS = 2,
    WATER_OFFSET = 3,
    PLANTS = 4,
    TREES = 5,
    SHRUBS = 6,
    ICE = 7,
    WATER = 8,
    LIGHTING = 9,
    BIOMES = 10,
};

// The one program-wide choice, NONE at start. Main thread only, like the
// passes that read it.
inline DebugMethod& debugMethod() {
    static DebugMethod method = DebugMethod::NONE;
    return method;
}

} // namespace Simulation::Data

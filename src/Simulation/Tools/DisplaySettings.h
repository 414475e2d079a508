#pragma once

#include <atomic>

namespace Simulation::Tools {

// The display switches the developer window flips at run time. The land mesh,
// the plant placement and the height cache all read this one record, so the
// heights the simulation answers match the surface that is drawn. Read from
// the objects and display threads while the developer window writes, hence
// the atomics.
struct DisplaySettings {
    // "Use Water Offset": grid points move sideways by their water offset.
    std::atomic<bool> useWaterOffset{true};
    // "Use Triangle Switching": a square may take its diagonal from its
    // "flipTriangles" channel.
    std::atomic<bool> useTriangleSwitching{true};
    // "Triangles Opposite": every square's diagonal choice is inverted.
    std::atomic<bool> trianglesOpposite{false};

    static DisplaySettings& instance() {
        static DisplaySettings settings;
        return settings;
    }
};

} // namespace Simulation::Tools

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
    // Terrain drawn as lines, for the developer window.
    std::atomic<bool> wireframe{false};
    // Surface textures sampled twice at unrelated scales to hide tiling.
    std::atomic<bool> textureTilingEnhancements{true};
    // Steep ground takes its surface textures from the side, not from above.
    std::atomic<bool> triplanarTexturing{true};
    // Cells one surface texture tile covers.
    std::atomic<float> textureSize{12.0f};
    std::atomic<float> waterDepthCutoff{0.5f};
    std::atomic<float> refractionSize{32.0f};
    std::atomic<float> refractionSpeed{8192.0f};
    std::atomic<float> refractionAmount{128.0f};

    // Whether a square takes the diagonal (x, z)-(x+1, z+1) instead of the
    // built (x+1, z)-(x, z+1), from its "flipTriangles" value. The land
    // shader applies the same rule, so heights sampled here match the
    // surface on screen.
    bool risingDiagonal(float flipTriangles) const {
        return (useTriangleSwitching.load() && flipTriangles != 0.0f) != trianglesOpposite.load();
    }

    static DisplaySettings& instance() {
        static DisplaySettings settings;
        return settings;
    }
};

} // namespace Simulation::Tools

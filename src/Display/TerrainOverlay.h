#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Display {

// What the land draws over itself: the brush circle while the player edits,
// a building's catchment while one is placed or looked at. The values reach
// the terrain programs as uniforms; the shader manager keeps one program per
// set of files, so one push reaches every mesh drawn with those files.
struct TerrainOverlay {
    // Which overlay the shaders draw; 0 none, 1 the brush.
    std::int32_t overlayMode = 0;
    // Centre of the circle: x and z of a world position.
    glm::vec2 mousePosition{0.0f};
    // In world units.
    float mouseRadius = 0.0f;
    // The currency whose yield shades the overlay.
    std::int32_t intensityCurrency = 0;
    glm::vec4 buildingColour{203.0f / 255.0f, 30.0f / 255.0f, 45.0f / 255.0f, 1.0f};

    void setOverlayMode(std::int32_t mode);
    void setMouse(const glm::vec2& position, float radius);
    // Reaches the shaders with the next push.
    void setIntensityCurrency(std::int32_t currency) { intensityCurrency = currency; }
    // Pushes all five values into every terrain program; the first push
    // builds the programs, and a program that does not build throws.
    void apply() const;
};

} // namespace Display

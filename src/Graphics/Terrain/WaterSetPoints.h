#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <glm/vec2.hpp>

#include <array>

namespace Graphics::Terrain {

// How water shows its depth: (depth, amount) points the water programs
// interpolate between. The water surface and the map's walls share them,
// so water seen from the side matches water seen from above. Process-wide;
// the developer tools may change them. Render thread only.
struct WaterSetPoints {
    // How far the colour has gone from the shallow end of the water
    // gradient towards the deep end.
    std::array<glm::vec2, 4> colour{glm::vec2(1.0f, 0.5f), glm::vec2(8.0f, 0.6f), glm::vec2(256.0f, 0.85f),
                                    glm::vec2(1024.0f, 1.0f)};
    // How much the water hides what lies under it.
    std::array<glm::vec2, 4> alpha{glm::vec2(0.25f, 0.25f), glm::vec2(1.0f, 0.7f), glm::vec2(32.0f, 0.85f),
                                   glm::vec2(1024.0f, 1.0f)};

    // "colourSetPoints" and "alphaSetPoints".
    void setUniforms(const Kit::gl::GlslProg& program) const;

    static WaterSetPoints& instance();
};

} // namespace Graphics::Terrain

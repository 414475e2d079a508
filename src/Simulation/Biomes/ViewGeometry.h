#pragma once

#include <glm/vec2.hpp>

namespace Simulation::Biomes {

// The vertex editor's geometry: a view's billboard vertices in view units,
// drawn in a window where one view unit is `cellSize` pixels and view
// coordinate (-1/2, -1/2) sits at `offset`.
struct ViewPlacement {
    static constexpr float startCellSize = 100.0f;

    glm::vec2 offset{50.0f, 50.0f};
    float cellSize = startCellSize;

    glm::vec2 toWindow(glm::vec2 vertex) const { return offset + cellSize / 2.0f + cellSize * vertex; }
    glm::vec2 toView(glm::vec2 pixel) const { return (pixel - offset - cellSize / 2.0f) / cellSize; }

    // Puts view coordinate (0, 0) on the pixel of a sub-image of `subImage`
    // (W x H) where the view's top-left pixel `topLeft` lands for the point
    // `origin` and the factors `scale` and `aspect`; the cell becomes
    // H x 256 / scale.
    void place(glm::ivec2 topLeft, glm::vec2 origin, float scale, float aspect, glm::ivec2 subImage);
};

} // namespace Simulation::Biomes

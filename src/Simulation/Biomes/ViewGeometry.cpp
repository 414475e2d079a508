/*
 * Sets the cell size and offset that toWindow and toView share.
 */
#include "Simulation/Biomes/ViewGeometry.h"

namespace Simulation::Biomes {

void ViewPlacement::place(glm::ivec2 topLeft, glm::vec2 origin, float scale, float aspect, glm::ivec2 subImage) {
    cellSize = float(subImage.y) * 256.0f / scale;
    const glm::ivec2 pixel{int(((float(topLeft.x) - origin.x) / (scale * aspect) + 0.5f) * float(subImage.x)),
                           int(((float(topLeft.y) - origin.y) / scale + 0.5f) * float(subImage.y))};
    // toWindow adds the half cell back, so vertex (0, 0) lands on pixel, give or take truncation.
    offset = glm::vec2(glm::ivec2(glm::vec2(pixel) - cellSize / 2.0f));
}

} // namespace Simulation::Biomes

#include "Display/Layers/Grass.h"

#include "Graphics/Terrain/Biomes/Grass.h"
#include "Util/Geometry.h"
#include "Util/Scale.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace Display::Layers {

void Grass::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    // Every frame, so a settings change reaches all the grass at once.
    auto& grass = dynamic_cast<Graphics::Terrain::Biomes::Grass&>(*chunk.mesh);
    grass.setTransitionOut(settings.grassBoundary.start, settings.grassBoundary.length);
}

bool Grass::isChunkVisible(const Chunk& chunk) const {
    if (!grassData || !grassData->hasData || grassData->size.x <= 0 || grassData->size.y <= 0)
        return true;
    const int scale = grassData->resolution;
    const glm::ivec2 worldExtent = Util::Scale::multiply(grassData->size, scale);
    const glm::ivec2 step = glm::max(Util::Scale::multiply(glm::ivec2(1), scale), glm::ivec2(1));
    const glm::vec2 start(chunk.key.position);
    const auto cells = Util::Grid::cellsInRect(start, start + glm::vec2(step), step, worldExtent);
    const std::size_t byte = marshGrass ? 3 : 0;
    for (const glm::ivec2 cell : cells) {
        // at clamps to the array, so cells past the edge read its border.
        if (grassData->at(Util::Scale::divide(cell, scale)).values[byte] >= minimumAmount)
            return true;
    }
    return false;
}

} // namespace Display::Layers

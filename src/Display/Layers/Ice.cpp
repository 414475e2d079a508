#include "Display/Layers/Ice.h"

#include "Util/Scale.h"

#include <glm/common.hpp>

namespace Display::Layers {

bool Ice::isChunkVisible(const Chunk& chunk) const {
    if (!activation || !activation->hasData || activation->size.x <= 0 || activation->size.y <= 0)
        return true;
    // One element per display chunk of the activation's resolution; a chunk
    // larger than that is drawn when any element under it holds ice, and
    // one with none under it costs nothing.
    const int side = activation->resolution * chunkSize.x;
    const glm::ivec2 first = Util::Scale::divide(chunk.key.position, side);
    const glm::ivec2 last = Util::Scale::divide(chunk.key.position + glm::max(chunk.key.size, glm::ivec2(1)) - 1, side);
    // at clamps to the array.
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x)
            if (activation->at({x, y}).values[0] == active)
                return true;
    return false;
}

} // namespace Display::Layers

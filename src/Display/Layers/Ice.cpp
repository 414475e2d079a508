#include "Display/Layers/Ice.h"

#include "Util/Scale.h"

namespace Display::Layers {

bool Ice::isChunkVisible(const Chunk& chunk) const {
    if (!activation || !activation->hasData || activation->size.x <= 0 || activation->size.y <= 0)
        return true;
    // One element per display chunk of the activation's resolution.
    const glm::ivec2 element = Util::Scale::divide(chunk.key.position, activation->resolution * chunkSize.x);
    // at clamps to the array.
    return activation->at(element).values[0] == active;
}

} // namespace Display::Layers

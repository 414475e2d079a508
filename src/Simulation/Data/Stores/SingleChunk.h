#pragma once

#include "Util/Assert.h"

#include <glm/vec2.hpp>

#include <memory>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Stores {

// The layer of a store that covers the whole world with one chunk: only
// position (0, 0) exists; any other reports `text` and gets no layer.
template <typename LayerClass>
std::shared_ptr<Layers::Layer> createSingleChunk(glm::ivec2 size, glm::ivec2 position, int resolution,
                                                 const char* text) {
    const bool single = position == glm::ivec2(0, 0);
    DH_ASSERT(single, text);
    if (!single)
        return nullptr;
    return std::make_shared<LayerClass>(size, position, resolution);
}

} // namespace Simulation::Data::Stores

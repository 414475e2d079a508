#pragma once

#include "Util/Time.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Stores {

// One layer a store has produced, with how stale it is and when it was last
// wanted.
struct StoreChunk {
    glm::ivec2 position{0}; // in store cells, a multiple of the store's size
    std::int32_t resolution = 1;
    std::shared_ptr<Layers::Layer> layer;
    std::int32_t level = 0; // 0 current, positive stale
    std::int32_t updateCount = 0;
    Util::Time lastUsed = Util::Time::sinceStart();
};

} // namespace Simulation::Data::Stores

#pragma once

#include "Simulation/Data/Stores/Store.h"

#include <cstdint>

namespace Simulation::Data::Stores {

// The "lava" store: both lava passes when the world asks at level 1 (lava is
// flowing), only the second, without advancing, at level 2 (after an edit).
// Runs only when asked; readers may take the layer stale.
class Lava : public Store {
public:
    Lava(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    // Lava steps run, for the debug views; starts over rather than overflow.
    std::uint32_t stepCount = 0;
};

} // namespace Simulation::Data::Stores

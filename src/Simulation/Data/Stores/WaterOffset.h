#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "waterOffset" store: one world-size layer of grid-point offsets and
// diagonals, recomputed from the water; it also writes the "normals" volume.
class WaterOffset : public Store {
public:
    WaterOffset(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;
};

} // namespace Simulation::Data::Stores

#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "collision" store of the collision sandbox: a particle layer per
// requested entry, advanced by one collision step per update. It reads no
// other store.
class Collision : public Store {
public:
    Collision(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;
};

} // namespace Simulation::Data::Stores

#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "animals" store: the deer density from the water and the lava, one
// pass per update. The world asks for it once every 60 steps; readers take it
// as it is.
class Animals : public Store {
public:
    Animals(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;
};

} // namespace Simulation::Data::Stores

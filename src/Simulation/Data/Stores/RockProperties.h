#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "rockProperties" store: the rock pass from the water every step. A new
// layer starts zeroed; the world generator fills it. Readers take it as it
// is.
class RockProperties : public Store {
public:
    // `inputResolution`: the code at which "water" and "debugOutput" are read.
    RockProperties(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, int inputResolution);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    int inputResolution;
};

} // namespace Simulation::Data::Stores

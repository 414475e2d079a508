#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "shrubs" store: per chunk of plant candidates, the shrub standing
// there, clear of the trees of the same chunk.
class Shrubs : public Store {
public:
    static constexpr int chunkSide = 512;

    Shrubs(Manager* manager, int inputResolution, int biomeResolution);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    int inputResolution;
    int biomeResolution;
};

} // namespace Simulation::Data::Stores

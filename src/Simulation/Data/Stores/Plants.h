#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "plants" store: chunks of plant candidates with the ground and water
// heights under them, computed from the full-size water and water offset.
class Plants : public Store {
public:
    static constexpr int chunkSide = 512;

    Plants(Manager* manager, int inputResolution);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    int inputResolution;
};

} // namespace Simulation::Data::Stores

#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Stores {

// The "temperature" store: the temperature pass on every update, and the
// season dates as well when asked at level 2 (the season or the temperature
// settings changed). Reads only "water"; readers may take it stale.
class Temperature : public Store {
public:
    // The configuration must outlive the store.
    Temperature(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
                glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    const Worlds::Config::Root* config;
};

} // namespace Simulation::Data::Stores

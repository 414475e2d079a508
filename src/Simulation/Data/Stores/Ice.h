#pragma once

#include "Simulation/Data/Operations/IceRest.h"
#include "Simulation/Data/Stores/Store.h"

#include <array>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Stores {

// The "ice" store: the setup and ice passes on every update; the ice moves
// only at level 1, the level the world asks for every step (level 2, after an
// edit, refreshes without advancing). Runs only when asked; readers may take
// the layer stale.
class Ice : public Store {
public:
    // The layers an update reads, in the order it looks them up.
    static constexpr std::array<const char*, 8> inputNames{"water",         "debugOutput", "temperature",
                                                           "rainfall",      "iceActivation", "sentinals",
                                                           "rockProperties", "lava"};

    // The configuration must outlive the store.
    Ice(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    const Worlds::Config::Root* config;
    // Whether the ice pass is left out while the ice is at rest (see
    // Operations::IceRest); off, it runs on every update, as tests compare.
    bool restChecks = true;
    Operations::IceRest rest;
};

} // namespace Simulation::Data::Stores

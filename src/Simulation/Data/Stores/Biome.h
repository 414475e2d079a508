#pragma once

#include "Simulation/Data/Stores/Store.h"

#include <array>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Stores {

// The "biome" store: the biome pass, run only once none of its eight inputs
// is missing or stale (the only store that waits for stale inputs).
class Biome : public Store {
public:
    // The layers an update reads, in the order it looks them up.
    static constexpr std::array<const char*, 8> inputNames{"water",    "rockProperties", "additional",
                                                           "rainfall", "lava",           "temperature",
                                                           "ice",      "debugOutput"};

    // The configuration must outlive the store.
    Biome(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
          glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    const Worlds::Config::Root* config;
};

} // namespace Simulation::Data::Stores

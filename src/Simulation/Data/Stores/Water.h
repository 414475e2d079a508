#pragma once

#include "Simulation/Data/Stores/Store.h"

#include <array>
#include <cstdint>

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Data::Stores {

// The "water" store: owns the water layer and advances it by one simulation
// step per update with the water passes, the first two always and the third
// (slumping) when asked at level 2, as the world asks every step. Readers may
// take the layer while it is stale: the world keeps it moving every frame.
class Water : public Store {
public:
    // The layers an update reads, in the order it looks them up.
    static constexpr std::array<const char*, 6> inputNames{"lava",        "rockProperties", "temperature",
                                                           "ice",         "debugOutput",    "flood"};

    // The configuration must outlive the store.
    Water(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
          glm::ivec2 size);

    using Store::update;

    // Only chunk (0, 0) exists: the water is one layer over the whole world.
    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;
    const Layers::Shape* layerShape() const override;
    // Declares no inputs, so its jobs never wait for other stores; when run it
    // uses whatever input layers exist, stale or not.
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    const Worlds::Config::Root* config;
    std::int32_t runCount = 0;
    // Rainfall multiplier of the second pass, redrawn by the world as the
    // eighths of the year pass.
    float rainScale = 1.0f;
};

} // namespace Simulation::Data::Stores

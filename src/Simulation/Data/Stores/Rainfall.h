#pragma once

#include "Simulation/Data/Stores/Store.h"

#include <cstdint>

namespace Simulation::Data::Stores {

// The "rainfall" store: the eight rainfall attributes the generator and the
// rainfall controls write, and the one in force. Every update copies the
// current attribute into the rainfall in force and into the water's rain.
class Rainfall : public Store {
public:
    Rainfall(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    // The rainfall attribute in force, set by the world as the eighths pass.
    std::int32_t currentAttribute = 0;
};

} // namespace Simulation::Data::Stores

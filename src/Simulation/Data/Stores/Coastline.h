#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The optional "coastline" store: how much shore each cell has, one pass per update, each pass building on the last.
// One layer over the whole world; it runs only when asked and readers take
// it as it is.
class Coastline : public Store {
public:
    Coastline(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;
    // Lists nothing unless it is to run: it waits for nothing it is not
    // about to read.
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;
};

} // namespace Simulation::Data::Stores

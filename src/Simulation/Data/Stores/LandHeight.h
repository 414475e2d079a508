#pragma once

#include "Simulation/Data/Stores/Store.h"

namespace Simulation::Data::Stores {

// The "landHeight" store: the heights and normals the terrain meshes draw,
// at any resolution the water can be reduced to, one grid point larger than
// the grid in each direction.
class LandHeight : public Store {
public:
    LandHeight(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, int inputResolution);

    using Store::update;

    // Throws, naming both codes, for a resolution the water cannot be
    // reduced to (a ratio below 1).
    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;
    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    int inputResolution;
};

} // namespace Simulation::Data::Stores

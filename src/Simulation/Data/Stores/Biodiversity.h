#pragma once

#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Worlds/Config/Animals.h"

namespace Simulation::Data::Stores {

// The "biodiversity" store: per-species counts from the animals layer, one
// pass per update, with animals per hectare of its own default section. The
// world asks for it a step after the animals.
class Biodiversity : public Store {
public:
    Biodiversity(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size);

    using Store::update;

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;

    const Layers::Shape* layerShape() const override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;

    Worlds::Config::Animals animals;
};

} // namespace Simulation::Data::Stores

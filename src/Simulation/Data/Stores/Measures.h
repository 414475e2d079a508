#pragma once

#include "Simulation/Data/Operations/MapReduce/Base.h"
#include "Simulation/Data/Stores/MeasureAdder.h"
#include "Simulation/Data/Stores/Store.h"

#include <memory>
#include <vector>

namespace Simulation::Data::Stores {

// "measures": one 1 x 1 layer and one reduction per measure, the n-th added
// at position (n - 1, 0). A measure is recomputed when it is read stale, so
// at most once a frame while the world marks the store stale every frame.
class Measures : public Store, public MeasureAdder {
public:
    explicit Measures(Manager* manager);

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override;
    void update(LayerLookup& result, StoreChunk& entry, bool run) override;
    std::pair<glm::ivec2, bool> addMeasure(const MeasureDefinition& definition) override;

    std::size_t measureCount() const { return operations.size(); }

private:
    static std::shared_ptr<Layers::Layer> makeLayer(glm::ivec2 position, glm::ivec2 size, int rows);

    std::vector<std::unique_ptr<Operations::MapReduce::Base>> operations;
};

} // namespace Simulation::Data::Stores

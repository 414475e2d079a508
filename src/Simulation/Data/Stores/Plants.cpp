/*
 * Fills chunks of plants with one dispatched pass over the water and its offset layer. Both inputs
 * are read at inputResolution, whatever the resolution of the chunk being filled.
 */
#include "Simulation/Data/Stores/Plants.h"

#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Operations/GeneratePlants.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Plants::Plants(Manager* manager, int inputResolution)
    : Store(manager, -16, 16, {chunkSide, chunkSide}, "plants", 2, 32, GL_RGBA32F), inputResolution(inputResolution) {}

const Layers::Shape* Plants::layerShape() const { return &Layers::Plants::shape(); }

std::shared_ptr<Layers::Layer> Plants::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Plants>(size, position, resolution);
}

void Plants::update(LayerLookup& result, StoreChunk& entry, bool run) {
    const auto inputs =
        fetchInputs(*manager, entry, {{"water", inputResolution}, {"waterOffset", inputResolution}}, result);
    // Fetching precedes the run test so that pending inputs can be reported without a run.
    if (!inputs || !run)
        return;
    // Inputs come back in the order they were listed: 0 is the water, 1 the water offset.
    Operations::GeneratePlants plants(*(*inputs)[0], *(*inputs)[1], *entry.layer);
    plants.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

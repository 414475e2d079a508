/*
 * Computes the coastline layer from the water layer, looked up with the entry's own resolution. An
 * update checks the type of what it found, runs the pass on the entry's layer and then publishes
 * that layer in result.
 */
#include "Simulation/Data/Stores/Coastline.h"

#include "Simulation/Data/Layers/Coastline.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/CalculateCoastline.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Coastline::Coastline(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "coastline", 1, -1, GL_RGBA32F) {
    readStale = true;
}

std::shared_ptr<Layers::Layer> Coastline::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::Coastline>(size, position, resolution, "Should only be one coastline chunk");
}

void Coastline::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // Tested before the lookup, so a call with run false asks for nothing and leaves result as it
    // was.
    if (!run)
        return;
    const auto inputs = fetchInputs(*manager, entry, {{"water", entry.resolution}}, result);
    if (!inputs)
        return;
    auto* water = layerAs<Layers::Water>((*inputs)[0], name, "water");
    if (!water)
        return;
    Operations::CalculateCoastline pass(*entry.layer, *water);
    pass.run();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

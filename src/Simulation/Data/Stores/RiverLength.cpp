/*
 * Recomputes the river length layer from the water layer of the same resolution, and only when
 * asked to run.
 */
#include "Simulation/Data/Stores/RiverLength.h"

#include "Simulation/Data/Layers/RiverLength.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/CalculateRiverLength.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

RiverLength::RiverLength(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "riverLength", 1, -1, GL_RGBA32F) {
    // Readers may take the lengths of the last pass while a new one is due.
    readStale = true;
}

std::shared_ptr<Layers::Layer> RiverLength::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::RiverLength>(size, position, resolution, "Should only be one river length chunk");
}

void RiverLength::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // Testing this first means that the water is not even looked up without a run.
    if (!run)
        return;
    const auto inputs = fetchInputs(*manager, entry, {{"water", entry.resolution}}, result);
    if (!inputs)
        return;
    // The pass needs the concrete Water type, not the general Layer that the fetch returns; a null
    // here ends the update with no layer in the result.
    auto* water = layerAs<Layers::Water>((*inputs)[0], name, "water");
    if (!water)
        return;
    Operations::CalculateRiverLength pass(*entry.layer, *water);
    pass.run();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

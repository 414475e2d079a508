/*
 * Puts the rainfall attribute chosen by currentAttribute in force with a single dispatched pass.
 * The pass takes both this store's layer and the water's, so an update needs the water layer to
 * exist, and changing currentAttribute shows only once another update has run.
 */
#include "Simulation/Data/Stores/Rainfall.h"

#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Operations/CopyRainfall.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Rainfall::Rainfall(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "rainfall", 3, -1, GL_RGBA32F) {}

const Layers::Shape* Rainfall::layerShape() const { return &Layers::Rainfall::shape(); }

std::shared_ptr<Layers::Layer> Rainfall::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::Rainfall>(size, position, resolution, "Should only be one rainfall chunk");
}

// Like the temperature, it takes the water as it is and declares no inputs.
void Rainfall::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // This return comes before the water lookup, so an update that is not asked to run reports no
    // pending keys either.
    if (!run)
        return;
    LayerLookup water = manager->findLayer("water", entry.resolution, {0, 0});
    if (!water.layer) {
        result.pending = std::move(water.pending);
        return;
    }
    Operations::CopyRainfall copy(*entry.layer, *water.layer, currentAttribute);
    copy.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

/*
 * Derives a world-wide offset layer from the water, with the debug output layer and the shared
 * normals texture handed to the same pass. The update looks up all three first, then either
 * reports the missing water, returns empty-handed, or dispatches the pass and hands the layer
 * back.
 */
#include "Simulation/Data/Stores/WaterOffset.h"

#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Operations/CalculateOffset.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

WaterOffset::WaterOffset(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "waterOffset", 1, -1, GL_RGBA32F) {
    readStale = true;
}

const Layers::Shape* WaterOffset::layerShape() const { return &Layers::WaterOffset::shape(); }

std::shared_ptr<Layers::Layer> WaterOffset::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::WaterOffset>(size, position, resolution, "Should only be one waterOffset chunk");
}

// Only the water is waited for; without the debug output or the normals
// volume (made with the world) there is simply nothing to run.
void WaterOffset::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // findLayer takes a world offset while entry.position counts store cells; the two agree
    // because createLayer accepts only (0, 0).
    LayerLookup water = manager->findLayer("water", entry.resolution, entry.position);
    LayerLookup debugOutput = manager->findLayer("debugOutput", entry.resolution, entry.position);
    auto normals = manager->findNamedLayer("normals");
    if (!water.layer) {
        result.pending = std::move(water.pending);
        return;
    }
    // Returning neither a layer nor a pending key lets UpdateJob::run finish instead of retrying,
    // since the store still holds the entry's layer.
    if (!debugOutput.layer || !normals || !run)
        return;
    Operations::CalculateOffset offset(*water.layer, *entry.layer, std::move(normals), *debugOutput.layer);
    offset.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

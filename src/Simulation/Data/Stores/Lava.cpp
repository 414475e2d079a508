/*
 * Moves or settles the lava in place with one or two dispatched passes, chosen by the entry's
 * level. When both run, the first must be dispatched before the second. Both inputs are taken as
 * found, stale or not, at the entry's own resolution.
 */
#include "Simulation/Data/Stores/Lava.h"

#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Lava::Lava(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "lava", 4, -1, GL_RGBA32F) {
    readStale = true;
}

const Layers::Shape* Lava::layerShape() const { return &Layers::Lava::shape(); }

std::shared_ptr<Layers::Layer> Lava::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::Lava>(size, position, resolution, "Should only be one lava chunk");
}

void Lava::update(LayerLookup& result, StoreChunk& entry, bool run) {
    if (!run)
        return;
    LayerLookup water = manager->findLayer("water", entry.resolution, {0, 0});
    const auto rockProperties = manager->findLayer("rockProperties", entry.resolution, {0, 0}).layer;
    // Only the water's pending keys are passed on; absent rock properties end the update with
    // neither a layer nor keys.
    if (!water.layer) {
        result.pending = std::move(water.pending);
        return;
    }
    if (!rockProperties)
        return;
    Layers::Layer& lava = *entry.layer;
    // Every level other than 2 takes the else branch and counts a step, so the lava advances for
    // any such level, not just for 1.
    if (entry.level == 2) {
        Operations::LavaFlowStep2 settle(lava, *water.layer, *rockProperties, false);
        settle.dispatch();
    } else {
        Operations::LavaFlowStep1 flows(lava, *water.layer);
        Operations::LavaFlowStep2 move(lava, *water.layer, *rockProperties, true);
        ++stepCount;
        flows.dispatch();
        move.dispatch();
    }
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

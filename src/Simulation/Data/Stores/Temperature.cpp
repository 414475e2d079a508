/*
 * Computes one world-wide temperature layer from the water layer of the same resolution. The base
 * class calls update with the entry to refresh, which looks the water up through the manager, runs
 * the temperature pass and, at level 2, the season dates pass after it.
 */
#include "Simulation/Data/Stores/Temperature.h"

#include "Simulation/Data/Layers/Temperature.h"
#include "Simulation/Data/Operations/CalculateSeasonDates.h"
#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Temperature::Temperature(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
                         glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "temperature", 1, -1, GL_RGBA32F), config(&config) {
    readStale = true;
}

const Layers::Shape* Temperature::layerShape() const { return &Layers::Temperature::shape(); }

std::shared_ptr<Layers::Layer> Temperature::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::Temperature>(size, position, resolution, "Should only be one temperature chunk");
}

void Temperature::update(LayerLookup& result, StoreChunk& entry, bool run) {
    if (!run)
        return;
    // Stale water is good enough: its pending key is ignored as long as a layer exists, and handed
    // back only when there is none.
    LayerLookup water = manager->findLayer("water", entry.resolution, {0, 0});
    if (!water.layer) {
        result.pending = std::move(water.pending);
        return;
    }
    Operations::CalculateTemperature temperature(*entry.layer, *water.layer, *config);
    temperature.dispatch();
    // Store::update resets the level after this returns, so the level that was asked for is still
    // readable here.
    if (entry.level == 2) {
        Operations::CalculateSeasonDates seasons(*entry.layer, *water.layer, *config);
        seasons.dispatch();
    }
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

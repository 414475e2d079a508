/*
 * Runs the biome pass on an entry once its input layers are at hand. An update looks them up by
 * name at the entry's own resolution and position, gathers what is still pending, and dispatches
 * only when that list is empty.
 */
#include "Simulation/Data/Stores/Biome.h"

#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Simulation/Data/Stores/Manager.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Biome::Biome(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
             glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "biome", 3, -1, GL_RGBA8), config(&config) {}

const Layers::Shape* Biome::layerShape() const { return &Layers::Biomes::Biome::shape(); }

std::shared_ptr<Layers::Layer> Biome::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Biomes::Biome>(size, position, resolution);
}

void Biome::update(LayerLookup& result, StoreChunk& entry, bool run) {
    std::array<std::shared_ptr<Layers::Layer>, inputNames.size()> inputs;
    // Goes on after a pending input, so the caller learns of all of them at once: with lava and
    // ice pending, one call reports both.
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        LayerLookup found = manager->findLayer(inputNames[i], entry.resolution, entry.position);
        inputs[i] = std::move(found.layer);
        result.pending.insert(result.pending.end(), found.pending.begin(), found.pending.end());
    }
    if (!result.pending.empty() || !run)
        return;
    // Unpacks by position, so these names must keep the order of inputNames; swapping two would
    // still compile but bind the wrong layers.
    auto& [water, rockProperties, additional, rainfall, lava, temperature, ice, debugOutput] = inputs;
    Operations::CalculateBiomes biomes(*entry.layer, *additional, *water, *rockProperties, *rainfall, *lava,
                                       *temperature, *ice, *debugOutput, *config);
    biomes.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

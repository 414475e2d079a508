/*
 * Generates tree layers chunk by chunk from the water, plants, biome and debug output layers.
 * Unlike the world-wide stores it accepts any position, and leaves readStale off, so update jobs
 * that read it wait for a current layer.
 */
#include "Simulation/Data/Stores/Trees.h"

#include "Simulation/Data/Layers/Biomes/Trees.h"
#include "Simulation/Data/Operations/GenerateTrees.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

#include <tuple>

namespace Simulation::Data::Stores {

// Resolution 1 is the only one supported. With 32 entries held, adding another first tries to
// evict the one unused for longest.
Trees::Trees(Manager* manager, int inputResolution, int biomeResolution)
    : Store(manager, 1, 1, {chunkSide, chunkSide}, "trees", 2, 32, GL_RGBA32F), inputResolution(inputResolution),
      biomeResolution(biomeResolution) {}

const Layers::Shape* Trees::layerShape() const { return &Layers::Biomes::Trees::shape(); }

std::shared_ptr<Layers::Layer> Trees::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Biomes::Trees>(size, position, resolution);
}

void Trees::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // Runs before the test of run, because a dry call still has to report the inputs through
    // result.
    const auto inputs = fetchInputs(*manager, entry,
                                    {{"water", inputResolution},
                                     {"plants", entry.resolution},
                                     {"biome", biomeResolution},
                                     {"debugOutput", inputResolution}},
                                    result);
    if (!inputs || !run)
        return;
    // The names bind by position and must keep the order of the list given to fetchInputs.
    const auto& [water, plants, biome, debugOutput] = std::tie((*inputs)[0], (*inputs)[1], (*inputs)[2], (*inputs)[3]);
    Operations::GenerateTrees trees(*plants, *water, *biome, *entry.layer, *debugOutput);
    trees.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

/*
 * Places shrubs chunk by chunk with one dispatched pass over five input layers. Plants and trees
 * are read at the chunk's own resolution, while water, biome and debug output come from fixed
 * ones.
 */
#include "Simulation/Data/Stores/Shrubs.h"

#include "Simulation/Data/Layers/Biomes/Shrubs.h"
#include "Simulation/Data/Operations/GenerateShrubs.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

#include <tuple>

namespace Simulation::Data::Stores {

// The range -8 to 1 lies within the -16 to 16 of the plants store and the chunk side is the same
// 512, so a plants chunk can exist for each shrubs chunk.
Shrubs::Shrubs(Manager* manager, int inputResolution, int biomeResolution)
    : Store(manager, -8, 1, {chunkSide, chunkSide}, "shrubs", 2, 32, GL_RGBA32F), inputResolution(inputResolution),
      biomeResolution(biomeResolution) {}

const Layers::Shape* Shrubs::layerShape() const { return &Layers::Biomes::Shrubs::shape(); }

std::shared_ptr<Layers::Layer> Shrubs::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Biomes::Shrubs>(size, position, resolution);
}

void Shrubs::update(LayerLookup& result, StoreChunk& entry, bool run) {
    const auto inputs = fetchInputs(*manager, entry,
                                    {{"water", inputResolution},
                                     {"plants", entry.resolution},
                                     {"biome", biomeResolution},
                                     {"debugOutput", inputResolution},
                                     {"trees", entry.resolution}},
                                    result);
    if (!inputs || !run)
        return;
    // std::tie only makes references, so no pointer is copied. The names follow the order of the
    // list above and must change with it.
    const auto& [water, plants, biome, debugOutput, trees] =
        std::tie((*inputs)[0], (*inputs)[1], (*inputs)[2], (*inputs)[3], (*inputs)[4]);
    // The operation takes its layers in another order than the list, with plants ahead of water.
    Operations::GenerateShrubs shrubs(*plants, *water, *biome, *entry.layer, *trees, *debugOutput);
    shrubs.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores

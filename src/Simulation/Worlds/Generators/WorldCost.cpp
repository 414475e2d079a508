/*
 * Counts memory by building the stores a world would have and asking each for the size of its
 * layers, then adding the two land textures and the cell grids; the stores are dropped again at
 * the end of the loop.
 */
#include "Simulation/Worlds/Generators/WorldCost.h"

#include "Graphics/Terrain/NormalsTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Generators/StandardStores.h"
#include "Util/Scale.h"

namespace Simulation::Worlds::Generators {

WorldCost WorldCost::of(const Config::Root& config) {
    const glm::ivec2 size = Util::Scale::divide(config.setup.dimensions, config.setup.resolution);
    WorldCost cost;
    // The stores only keep the manager; none is asked for a layer here.
    for (const auto& store : createStandardStores(nullptr, config, size))
        cost.graphicsBytes += store->layerMemoryUsage();
    cost.graphicsBytes += Graphics::Terrain::rockDepthsTextureBytes(size) + Graphics::Terrain::normalsTextureBytes(size);
    // Widened before multiplying: 65536 by 65536 cells is 2^32, too much for 32 bits. A negative
    // side counts as 0.
    const std::uint64_t cells = std::uint64_t(std::max(size.x, 0)) * std::uint64_t(std::max(size.y, 0));
    cost.memoryBytes = cells * Generator::initialCellBytes();
    return cost;
}

} // namespace Simulation::Worlds::Generators

/*
 * Builds the standard set of stores for a world as a list the caller owns. createStores adds them
 * to the world one by one in this order, and WorldCost::of builds the same list only to add up its
 * layers' memory, so a store put here is also counted in the cost. Other code finds the stores by
 * name and relies on them being here: createObjectsManager throws without trees, shrubs or
 * biodiversity.
 */
#include "Simulation/Worlds/Generators/StandardStores.h"

#include "Simulation/Data/Stores/Animals.h"
#include "Simulation/Data/Stores/Biodiversity.h"
#include "Simulation/Data/Stores/Biome.h"
#include "Simulation/Data/Stores/Biomes/Additional.h"
#include "Simulation/Data/Stores/DebugOutput.h"
#include "Simulation/Data/Stores/Flood.h"
#include "Simulation/Data/Stores/Ice.h"
#include "Simulation/Data/Stores/IceActivation.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/Lava.h"
#include "Simulation/Data/Stores/Measures.h"
#include "Simulation/Data/Stores/Plants.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/RockProperties.h"
#include "Simulation/Data/Stores/Sentinals.h"
#include "Simulation/Data/Stores/Shrubs.h"
#include "Simulation/Data/Stores/Temperature.h"
#include "Simulation/Data/Stores/Trees.h"
#include "Simulation/Data/Stores/Water.h"
#include "Simulation/Data/Stores/WaterOffset.h"
#include "Simulation/Worlds/Config/Root.h"

namespace Simulation::Worlds::Generators {

namespace {

// The objects' chunks, which the ice-activation grid counts in.
const glm::ivec2 chunkSize{128, 128};
// The resolutions land height is kept at; they do not follow the map's own, which goes to the
// store as the last argument.
constexpr int landHeightFinest = -8;
constexpr int landHeightCoarsest = 128;

} // namespace

// `manager` may be null, as it is when the cost is counted, so no constructor here may call it.
std::vector<std::unique_ptr<Data::Stores::Store>> createStandardStores(Data::Stores::Manager* manager,
                                                                       const Config::Root& config, glm::ivec2 size) {
    using namespace Data::Stores;
    const int r = config.setup.resolution;
    std::vector<std::unique_ptr<Store>> stores;
    // r given twice makes both ends of the range the same, one level at the map's resolution; only
    // LandHeight gets a wider one.
    stores.push_back(std::make_unique<Water>(manager, config, r, r, size));
    stores.push_back(std::make_unique<Lava>(manager, r, r, size));
    stores.push_back(std::make_unique<WaterOffset>(manager, r, r, size));
    stores.push_back(std::make_unique<Plants>(manager, r));
    stores.push_back(std::make_unique<Trees>(manager, r, r));
    stores.push_back(std::make_unique<Shrubs>(manager, r, r));
    stores.push_back(std::make_unique<Animals>(manager, r, r, size));
    stores.push_back(std::make_unique<RockProperties>(manager, r, r, size, r));
    stores.push_back(std::make_unique<Biodiversity>(manager, r, r, size));
    stores.push_back(std::make_unique<Measures>(manager));
    stores.push_back(std::make_unique<DebugOutput>(manager, r, r, size));
    stores.push_back(std::make_unique<Biome>(manager, config, r, r, size));
    stores.push_back(std::make_unique<Rainfall>(manager, r, r, size));
    stores.push_back(std::make_unique<Data::Stores::Biomes::Additional>(manager, r, r, size));
    stores.push_back(std::make_unique<LandHeight>(manager, landHeightFinest, landHeightCoarsest, size, r));
    stores.push_back(std::make_unique<Ice>(manager, config, r, r, size));
    // Must equal objectChunkSize in createObjectsManager, or the counts would be of other chunks
    // than the objects'.
    stores.push_back(std::make_unique<IceActivation>(manager, r, r, size, chunkSize));
    stores.push_back(std::make_unique<Temperature>(manager, config, r, r, size));
    stores.push_back(std::make_unique<Flood>(manager, r, r, size));
    stores.push_back(std::make_unique<Sentinals>(manager, r, r, size));
    return stores;
}

} // namespace Simulation::Worlds::Generators

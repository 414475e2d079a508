/*
 * Keeps makers for two extra stores by name, so that code holding just a name can have one built
 * for a world.
 */
#include "Simulation/Worlds/Generators/Generator.h"

#include "Simulation/Data/Stores/Coastline.h"
#include "Simulation/Data/Stores/RiverLength.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/World.h"

namespace Simulation::Worlds::Generators {

namespace {

template <typename StoreClass>
StoreFactory factoryOf() {
    StoreFactory factory;
    // The update service is read from the world when the store is made, so the world must have one
    // by then.
    factory.create = [](World& world, int lowest, int highest, glm::ivec2 size) -> std::unique_ptr<Data::Stores::Store> {
        return std::make_unique<StoreClass>(world.updateService.get(), lowest, highest, size);
    };
    return factory;
}

} // namespace

const std::map<std::string, StoreFactory> Generator::storeFactories{
    {"riverLength", factoryOf<Data::Stores::RiverLength>()},
    {"coastline", factoryOf<Data::Stores::Coastline>()},
};

// The names come in the map's sorted order, coastline before riverLength, and are collected once
// on the first call.
const std::vector<std::string>& Generator::storeFactoryNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> keys;
        for (const auto& entry : storeFactories)
            keys.push_back(entry.first);
        return keys;
    }();
    return names;
}

} // namespace Simulation::Worlds::Generators

/*
 * Holds the entities beside the caches that jobs and systems read, and makes and ends objects so
 * that both stay in agreement. Fetched layers come in through handleFetchResponse, which passes
 * water on to the height cache before the data cache takes the array. A new object starts outside
 * the spatial index, and destroyObject takes it out if it has been entered since.
 */
#include "Simulation/Objects/Registry.h"

#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HashObjectCache.h"
#include "Simulation/Objects/HeightCache.h"

#include <iostream>

namespace Simulation::Objects {

namespace {
constexpr std::int32_t objectCacheCellSize = 16;
}

// The height cache is built on the data cache, so dataCache must stay declared before heightCache
// in the class: members are constructed in that order.
Registry::Registry(std::int64_t fetchTarget, World world)
    : dataCache(std::make_unique<DataCache>(fetchTarget)),
      heightCache(std::make_unique<HeightCache>(*dataCache, world.size, world.resolution)),
      objectCache(std::make_unique<HashObjectCache>(objectCacheCellSize)), world(world) {}

Registry::~Registry() = default;

Entities::Handle Registry::createObject(glm::vec3 position, Type type) {
    const Entities::Entity entity = entities.create();
    entities.emplace<Components::Location>(entity, position);
    entities.emplace<Components::Meta>(entity, type);
    return {entities, entity};
}

Entities::Entity Registry::createGroup(glm::ivec2 origin, glm::ivec2 size, Type type,
                                       std::vector<std::uint64_t> members) {
    const Entities::Entity entity = entities.create();
    entities.emplace<Components::Group>(entity, origin, size, type, std::move(members));
    return entity;
}

void Registry::destroyObject(Entities::Entity entity) {
    const auto* location = entities.try_get<Components::Location>(entity);
    // The index reads geometry from the Location, so the object leaves it while that component
    // still exists.
    if (location && location->inObjectCache)
        objectCache->remove({entities, entity});
    entities.destroy(entity);
}

void Registry::destroyEntity(Entities::Entity entity) { entities.destroy(entity); }

void Registry::replace(Entities::Registry&& registry) {
    entities = std::move(registry);
    // Made after the move, which would otherwise discard it with the old entities.
    createObject({0.0f, 0.0f, 0.0f}, NOTHING);
}

void Registry::handleFetchResponse(Data::FetchResponse& response) {
    // A request that could not be served brings no array: filing nothing in
    // its place keeps the jobs that wait for it from running on no data.
    if (response.failed() || !response.array)
        return;
    // The height cache gets a clone because the store below takes the array itself; storing first
    // would leave nothing to clone.
    if (response.key.name == "water")
        heightCache->setWater(Data::Array2D<Data::Layers::WaterRow0>(response.array->clone()));
    else if (response.key.name == "waterOffset")
        heightCache->setWaterOffset(Data::Array2D<Data::Layers::WaterOffsetFormat>(response.array->clone()));
    dataCache->store(response.key.name, response.key.resolution, response.row, response.key.offset,
                     std::move(response.array));
}

void Registry::outputEntityDebug() const { outputEntityDebug(std::cerr); }

void Registry::outputEntityDebug(std::ostream& out) const {
    entities.each([&](Entities::Entity entity) {
        if (const auto* meta = entities.try_get<Components::Meta>(entity))
            out << "entity=" << entity << " type=" << typeName(meta->type) << " group.id=" << meta->group << "\n";
    });
    entities.each([&](Entities::Entity entity) {
        if (entities.all_of<Components::Group>(entity))
            out << "group=" << entity << "\n";
    });
}

} // namespace Simulation::Objects

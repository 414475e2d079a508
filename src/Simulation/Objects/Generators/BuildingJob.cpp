/*
 * Builds a complete settlement building as one registry object from the job's buildingType and
 * preview flag, and describes the BUILDING type to its generator. Both fields must be set before
 * generateAt runs, since they decide the subtype, the radius, the spatial index entry and which
 * extra components are attached. Components shared by all buildings are attached unconditionally,
 * while stores, roads and mills get their additions on the way. The counter behind the currency
 * priority is shared by all jobs of this class.
 */
#include "Simulation/Objects/Generators/BuildingJob.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Generators/JobFactory.h"
#include "Simulation/Objects/Generators/SettlementObject.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/Moves.h"

namespace Simulation::Objects::Generators {

using Components::Building;

std::unique_ptr<Generator> BuildingJob::createGenerator(Registry& registry, glm::ivec2 groupSize,
                                                        glm::ivec2 worldSize) {
    TypeInfo info = SettlementObject::typeInfo(
        BUILDING, groupSize,
        {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
         ComponentInfo::get<Components::Currency>(), ComponentInfo::get<Building>(),
         ComponentInfo::get<Components::Efficiency>()});
    return SettlementObject::generator(registry, jobFactory<BuildingJob>(), std::move(info), groupSize, worldSize);
}

std::int32_t& BuildingJob::buildingCounter() {
    // Starts at 1 and is neither locked nor atomic, which is why one thread has to own it.
    static std::int32_t counter = 1;
    return counter;
}

Entity BuildingJob::generateAt(const glm::vec3& position) {
    Entities::Handle object = registry.createObject(position, BUILDING);
    object.get<Components::Meta>().subType = buildingType;
    // The radius comes from the scenario's configuration for this building type and is copied into
    // the Building component below.
    const double radius = Games::Components::SettleScenario::buildingConfig(buildingType, 0).radius;
    // A preview stays out of the spatial index until it is placed for real.
    SettlementObject::place(object, key.position, !preview);
    object.emplace<Components::Currency>();
    // A currency store carries a CurrencyRoot of its own, opened with 100 people; unlike the root
    // made by CurrencyRootJob, it is given no mana here.
    if (buildingType == Building::CURRENCY_STORE) {
        auto& root = object.emplace<Components::CurrencyRoot>();
        root.store[Components::Currency::PEOPLE] = 100.0;
    }
    // The settlement and its store are where distances are measured to.
    if (buildingType != Building::SETTLEMENT && buildingType != Building::CURRENCY_STORE)
        object.emplace<Systems::CalculatesDistance>(Systems::CalculatesDistance{0, true});
    // Such an object is still of type BUILDING with a road subtype; RoadJob makes the objects of
    // type ROAD.
    if (buildingType == Building::ROAD)
        object.emplace<Components::Road>();
    object.emplace<Systems::FollowsGround>(Systems::FollowsGround{false});
    SettlementObject::addVelocity(object);

    Building building;
    building.type = buildingType;
    building.radius = radius;
    building.preview = preview;
    // Post-increment: the first building takes 1 and leaves 2 for the next. Previews use up a
    // number too, so the sequence can have gaps among placed buildings.
    building.currencyPriority = buildingCounter()++;
    // Only a mill has its currency chosen here; other types keep the component's default.
    if (buildingType == Building::MILL)
        building.configuredCurrency = Components::Currency::FOOD;
    object.emplace<Building>(building);

    object.emplace<Systems::Moves>();
    object.emplace<Systems::GeneratesCurrency>();
    object.emplace<Components::Efficiency>();
    // Comes after the last emplace, so the tags are applied to an object that already has all its
    // components.
    applyTypeTags(registry, object, BUILDING);
    return object;
}

} // namespace Simulation::Objects::Generators

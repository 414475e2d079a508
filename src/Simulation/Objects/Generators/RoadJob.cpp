/*
 * Builds a road object of type ROAD from much the same components as a building, plus the system
 * that calculates roads. The object begins as a preview outside the spatial index, whatever the
 * caller asks for, because the job takes no preview setting here. Its Building component lets code
 * that works on buildings handle roads as well.
 */
#include "Simulation/Objects/Generators/RoadJob.h"

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Generators/JobFactory.h"
#include "Simulation/Objects/Generators/SettlementObject.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/Moves.h"

namespace Simulation::Objects::Generators {

std::unique_ptr<Generator> RoadJob::createGenerator(Registry& registry, glm::ivec2 groupSize, glm::ivec2 worldSize) {
    TypeInfo info = SettlementObject::typeInfo(
        ROAD, groupSize,
        {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
         ComponentInfo::get<Components::Road>(), ComponentInfo::get<Components::Building>(),
         ComponentInfo::get<Components::Currency>(), ComponentInfo::get<Components::Efficiency>()});
    return SettlementObject::generator(registry, jobFactory<RoadJob>(), std::move(info), groupSize, worldSize);
}

Entity RoadJob::generateAt(const glm::vec3& position) {
    Entities::Handle object = registry.createObject(position, ROAD);
    // False keeps the road out of the spatial index, in step with the preview flag set on its
    // Building below; the two belong together.
    SettlementObject::place(object, key.position, false);
    object.emplace<Components::Currency>();
    // Distances from a road are measured over the land, not along itself.
    object.emplace<Systems::CalculatesDistance>(Systems::CalculatesDistance{0, false});
    object.emplace<Components::Road>();
    object.emplace<Systems::FollowsGround>(Systems::FollowsGround{false});
    SettlementObject::addVelocity(object);

    // Roads take no number from the building counter.
    Components::Building building;
    // Marks the component as a road. The subtype in Meta is not set here, whereas BuildingJob
    // writes its building type there.
    building.type = Components::Building::ROAD;
    // Set outright instead of being read from the scenario's configuration as for buildings, so a
    // road claims no circle around its position.
    building.radius = 0.0;
    building.preview = true;
    object.emplace<Components::Building>(building);

    object.emplace<Systems::Moves>();
    object.emplace<Systems::GeneratesCurrency>();
    // Attached only by this job: a road made through BuildingJob gets the Road component but not
    // this system.
    object.emplace<Systems::CalculatesRoads>(Systems::CalculatesRoads{true, 0});
    object.emplace<Components::Efficiency>();
    // As with buildings, the type's tags go on last, once the object is fully assembled.
    applyTypeTags(registry, object, ROAD);
    return object;
}

} // namespace Simulation::Objects::Generators

// What the object service tells the scenario: the buildings' and the
// treasury's state every step, the object under the cursor, and the answers
// to adds and removals.
#include "Games/Components/SettleScenario/Component.h"

#include "Controls/World.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

namespace Games::Components::SettleScenario {

namespace {

namespace Objects = Simulation::Objects;
namespace Kind = Util::Services::MessageKind;

// A hover outlasts this many ray results that miss a building, and ends on the next.
constexpr int hoverGraceFrames = 4;

// A road's length is the number of its points.
double roadLength(const Objects::Components::Road& road) { return road.path ? double(road.path->size()) : 0.0; }

// Looks the component type up in the group's caches, so a caller can ask before calling get for
// it.
template <typename T>
bool has(const Objects::ComponentGroup& group) {
    return group.caches.count(std::type_index(typeid(T))) > 0;
}

} // namespace

// The kind alone decides the cast, with no check at run time, so each case must name the type
// really sent under that kind. The message is owned here and destroyed on return: the handlers get
// references into it that must not be kept.
void Component::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    switch (message->kind) {
    case Kind::ObjectComponentsResponse:
        for (Objects::ComponentGroup& group : static_cast<Objects::ObjectComponentsResponse&>(*message->message).groups)
            onGroup(group);
        break;
    case Kind::RayCastResponse: {
        const auto& ray = static_cast<const Objects::RayCastResponse&>(*message->message);
        onRayCast(ray.entity, ray.hit, Objects::Type(ray.meta.type));
        break;
    }
    case Kind::AddObjectResponse: {
        const auto& added = static_cast<const Objects::AddObjectResponse&>(*message->message);
        onBuildingAdded(std::int64_t(added.parameter), added.entities);
        break;
    }
    case Kind::RemoveObjectResponse:
        onObjectRemoved(static_cast<const Objects::RemoveObjectResponse&>(*message->message).entity);
        break;
    default: break;
    }
}

void Component::onGroup(Objects::ComponentGroup& group) {
    switch (Objects::Type(group.type)) {
    case Objects::Type::BUILDING:
    case Objects::Type::ROAD: mirrorBuildings(group); return;
    case Objects::Type::CURRENCY_ROOT:
        DH_ASSERT(!group.entities.empty(), "should have at least one currency root");
        // The test repeats the assertion because front() on an empty list is undefined where
        // assertions are compiled out.
        if (group.entities.empty())
            return;
        // Only the first root is used. It must be stored before the grant, which waits for this
        // first sight of the treasury; updateObjectives reads the same member.
        currency = group.get<Objects::Components::CurrencyRoot>(group.entities.front().index);
        grantStartingCurrency();
        return;
    default: DH_ASSERT(false, "invalid object type");
    }
}

// Copies the simulation's state into the records the scenario already has. Entities without a
// record are skipped, so no building is created here.
void Component::mirrorBuildings(Objects::ComponentGroup& group) {
    DH_ASSERT(has<Objects::Components::Building>(group), "wrong components");
    DH_ASSERT(has<Objects::Components::Location>(group), "missing component");
    DH_ASSERT(has<Objects::Components::Currency>(group), "missing component");
    // Components are carried by the group as a whole, so one test before the loop holds for all
    // its members.
    const bool roads = has<Objects::Components::Road>(group);
    for (const auto& member : group.entities) {
        Building* record = findByEntity(member.entity);
        if (!record)
            continue;
        // Removal is handled before any copying, since the record may be gone afterwards. The loop
        // walks the group's entities, not buildings, so erasing a record does not disturb it.
        if (group.get<Objects::Components::Meta>(member.index).removed) {
            onObjectRemoved(member.entity);
            continue;
        }
        const auto& building = group.get<Objects::Components::Building>(member.index);
        const auto& location = group.get<Objects::Components::Location>(member.index);
        record->setEfficiency(group.get<Objects::Components::Efficiency>(member.index));
        // A road whose path has 12 points gets distance 12; a road without a path gets 0.
        record->distance = roads ? roadLength(group.get<Objects::Components::Road>(member.index))
                                 : building.distanceToSettlement;
        record->level = building.level;
        record->currencyPriority = building.currencyPriority;
        record->configuredCurrency = CurrencyType(building.configuredCurrency);
        record->position = location.position.world();
        // The cell uses x and z only, cut to whole numbers before the division by worldScale, and
        // must follow the position set just above.
        record->cell = Util::Scale::divide(glm::ivec2(int(record->position.x), int(record->position.z)), worldScale);
    }
}

// A linear search, as buildings is keyed by record id and not by entity. A record whose entity is
// unset matches no number, not even 0. The pointer is good only until that record is erased.
Building* Component::findByEntity(std::uint64_t entity) {
    for (auto& [id, record] : buildings)
        if (record.entity == entity)
            return &record;
    return nullptr;
}

// While the world controls are active a hit counts as a miss, as does a hit on an entity without a
// record. If no controls are registered, hits count.
void Component::onRayCast(std::uint64_t entity, bool hit, Objects::Type type) {
    const auto* controls = registry.find<Controls::World>();
    const bool hitsBuilding = hit && (type == Objects::Type::BUILDING || type == Objects::Type::ROAD);
    Building* record = hitsBuilding && (!controls || !controls->active) ? findByEntity(entity) : nullptr;
    if (record) {
        onRayHit(*record);
        // The maximum keeps a longer grace that is already running.
        hoverGrace = std::max(hoverGrace, hoverGraceFrames);
        return;
    }
    // Compared before it is lowered: after a hit leaves 4, four misses take it to 0 without effect
    // and the fifth calls onRayMiss.
    if (hoverGrace-- <= 0)
        onRayMiss();
}

void Component::onObjectRemoved(std::uint64_t entity) {
    Building* record = findByEntity(entity);
    if (!record)
        return;
    // From here findByEntity no longer finds this record, so a second notice for the same entity
    // ends at the null test above.
    record->entity.reset();
    // The id is copied now because leaveState may erase the record and leave the pointer dangling;
    // the search below goes by id for the same reason.
    const std::int64_t id = record->getId();
    if (record == currentBuilding) {
        // Leaving placing takes the record away already.
        leaveState();
        resetState();
    }
    if (const auto left = buildings.find(id); left != buildings.end())
        removeBuilding(left->second);
}

// Called for each currency root message, but the flag lets only the first one through. It is set
// before the requests go out.
void Component::grantStartingCurrency() {
    if (startingCurrencyGranted)
        return;
    startingCurrencyGranted = true;
    // The index is the currency type, and zero amounts send nothing. The sign is turned round for
    // the request: a start of 500 goes out as -500.
    for (int type = 0; type < int(scenario.currency.size()); ++type)
        if (scenario.currency[size_t(type)] != 0.0)
            requestModifyCurrency(CurrencyType(type), -scenario.currency[size_t(type)]);
}


} // namespace Games::Components::SettleScenario

/*
 * Carries out requests on buildings and on the currency store: placing, moving, upgrading,
 * removing and paying. Messages come in through handle, which unpacks each and calls the matching
 * method; those acting on a building first look it up through buildingOf. Prices go through
 * charge, which placement and upgrade share but answer differently when the store can't pay. The
 * balances live in a component in the registry, looked up anew for each operation, and entities
 * are removed through the callback given at construction.
 */
#include "Simulation/Objects/BuildingOperations.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Generators/BuildingJob.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/AnimatesHeight.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Util/Assert.h"

#include <algorithm>

namespace Simulation::Objects {

namespace Kind = Util::Services::MessageKind;
using Components::Building;
using Components::Currency;

namespace {

// A path of 500 entries gives a factor of 2 and one of 125 a factor of 0.5.
constexpr double roadSegmentsPerCost = 250.0;

// Returns the result as well as asserting it, so callers can still turn the request down where the
// assertion doesn't stop the program.
bool validCurrency(Currency::Type currency) {
    const bool valid = currency >= 0 && std::size_t(currency) < Currency::typeCount;
    DH_ASSERT(valid, "currency request names no currency");
    return valid;
}

// A road's costs grow with its length.
double roadFactor(Registry& registry, Entity entity) {
    // Without a road component or a path the factor is 0: such a road costs nothing and refunds
    // nothing.
    const auto* road = registry.entities.try_get<Components::Road>(entity);
    const double segments = road && road->path ? double(road->path->size()) : 0.0;
    return segments / roadSegmentsPerCost;
}

Currency scaled(const Currency& amounts, double factor) {
    Currency result = amounts;
    for (double& amount : result.amounts)
        amount *= factor;
    return result;
}

} // namespace

BuildingOperations::BuildingOperations(Registry& registry, RemoveObject removeObject)
    : registry(registry), removeObject(std::move(removeObject)) {}

// A message that messageAs can't turn into its request is dropped, and kinds not listed here are
// ignored. No result is passed back: whether a cost was paid shows only in what happened to the
// building.
void BuildingOperations::handle(Util::Services::MessageWrapper& message) {
    switch (message.kind) {
    case Kind::UpdateBuildingRequest:
        if (const auto* request = messageAs<UpdateBuildingRequest>(message))
            updateBuilding(request->entity, request->position, request->preview);
        break;
    case Kind::ChangeBuildingCurrencyRequest:
        if (const auto* request = messageAs<ChangeBuildingCurrencyRequest>(message))
            changeBuildingCurrency(request->entity, request->currency);
        break;
    case Kind::ChangeBuildingEnabledRequest:
        if (const auto* request = messageAs<ChangeBuildingEnabledRequest>(message))
            changeBuildingEnabled(request->entity, request->enabled);
        break;
    case Kind::RemoveBuildingRequest:
        if (const auto* request = messageAs<RemoveBuildingRequest>(message))
            removeBuilding(request->entity);
        break;
    case Kind::AddHeightAnimationRequest:
        if (const auto* request = messageAs<AddHeightAnimationRequest>(message))
            addHeightAnimation(request->entity, request->rise, request->gravity);
        break;
    case Kind::DeductBuildingCostsRequest:
        if (const auto* request = messageAs<DeductBuildingCostsRequest>(message))
            deductBuildingCosts(request->entity, request->placedBefore);
        break;
    case Kind::ModifyCurrencyRequest:
        if (const auto* request = messageAs<ModifyCurrencyRequest>(message))
            for (const auto& entry : request->amounts)
                modifyCurrency(entry.currency, entry.amount);
        break;
    case Kind::UpgradeBuildingRequest:
        if (const auto* request = messageAs<UpgradeBuildingRequest>(message))
            upgradeBuilding(request->entity);
        break;
    default:
        break;
    }
}

Building* BuildingOperations::buildingOf(Entity entity) {
    auto& entities = registry.entities;
    // The entity is tested first because the registry may only be asked for components of a valid
    // one. Callers must handle null, since a request can name an entity that is already gone.
    auto* building = entities.valid(entity) ? entities.try_get<Building>(entity) : nullptr;
    DH_ASSERT(building != nullptr, "building request for an entity that is no building");
    return building;
}

// Gives the store of the first root the view yields, or null when there is none. The pointer leads
// into the registry's component storage, so use it at once rather than keeping it.
Currency* BuildingOperations::store() {
    for (const Entity root : registry.entities.view<Components::CurrencyRoot>())
        return &registry.entities.get<Components::CurrencyRoot>(root).store;
    return nullptr;
}

void BuildingOperations::removeBuilding(Entity entity) {
    const Building* building = buildingOf(entity);
    if (!building)
        return;
    Currency* amounts = store();
    // A preview gives nothing back. Without a store the refund is lost, but the building is still
    // removed.
    if (amounts && !building->preview) {
        Currency refund = building->refund();
        if (building->type == Building::ROAD)
            refund = scaled(refund, roadFactor(registry, entity));
        for (std::size_t i = 0; i < amounts->amounts.size(); ++i)
            amounts->amounts[i] += refund.amounts[i];
    }
    // Must come last: the refund reads the building and its road, which belong to the entity.
    removeObject(entity);
}

// False has two meanings: the entity is no building and was left alone, or the cost couldn't be
// paid and the building has been removed. In neither case should the caller go on using it as a
// building.
bool BuildingOperations::deductBuildingCosts(Entity entity, bool placedBefore) {
    if (!buildingOf(entity))
        return false;
    const bool paid = charge(entity, placedBefore);
    if (!paid)
        removeObject(entity);
    return paid;
}

// All or nothing: the store pays every currency of the cost, or none.
bool BuildingOperations::charge(Entity entity, bool placedBefore) {
    const Building& building = registry.entities.get<Building>(entity);
    // These two types are free, and are let through before the store is looked up, so they can be
    // placed while there is none.
    if (building.type == Building::SETTLEMENT || building.type == Building::CURRENCY_STORE)
        return true;
    Currency* amounts = store();
    if (!amounts)
        return false;
    Currency cost = placedBefore ? building.relocationCost() : building.levelCost();
    if (building.type == Building::ROAD && !placedBefore)
        cost = scaled(cost, roadFactor(registry, entity));
    // All currencies are checked before any is taken. With 100 and 5 held and a cost of 30 and 10,
    // the second falls to -5, so the charge fails with the 100 untouched. A cost equal to what is
    // held passes.
    for (std::size_t i = 0; i < amounts->amounts.size(); ++i)
        if (amounts->amounts[i] - cost.amounts[i] < 0.0)
            return false;
    for (std::size_t i = 0; i < amounts->amounts.size(); ++i)
        amounts->amounts[i] -= cost.amounts[i];
    return true;
}

void BuildingOperations::upgradeBuilding(Entity entity) {
    Building* building = buildingOf(entity);
    if (!building || building->level >= building->config().maxLevel)
        return;
    // Raised before charging, so that charge asks for the cost with the building already at its
    // new level; the failing branch below must undo it.
    ++building->level;
    // An upgrade the store cannot pay leaves the building as it was; only a
    // placement that cannot be paid removes it.
    if (charge(entity, false))
        building->radius = building->config().radius;
    else
        --building->level;
}

void BuildingOperations::updateBuilding(Entity entity, const glm::vec3& position, bool preview) {
    auto& entities = registry.entities;
    Building* building = buildingOf(entity);
    auto* location = building ? entities.try_get<Components::Location>(entity) : nullptr;
    if (!location)
        return;
    location->position.local = position;
    // Only the change into preview takes a new number; further updates during the same preview
    // keep it.
    if (preview && !building->preview)
        building->currencyPriority = Generators::BuildingJob::buildingCounter()++;
    building->preview = preview;
    // The flag records whether the object is in the cache and changes together with it, so
    // repeated updates with the same preview value neither add nor remove it twice.
    if (preview && location->inObjectCache) {
        location->inObjectCache = false;
        registry.objectCache->remove({entities, entity});
    } else if (!preview && !location->inObjectCache) {
        location->inObjectCache = true;
        registry.objectCache->add({entities, entity});
    }
    if (auto* generates = entities.try_get<Systems::GeneratesCurrency>(entity))
        generates->resetCells();
}

void BuildingOperations::changeBuildingCurrency(Entity entity, Currency::Type currency) {
    Building* building = buildingOf(entity);
    // The building is tested first, so a bad currency is only asserted for a real building.
    if (building && validCurrency(currency))
        building->configuredCurrency = currency;
}

void BuildingOperations::changeBuildingEnabled(Entity entity, bool enabled) {
    Building* building = buildingOf(entity);
    if (!building)
        return;
    building->enabled = enabled;
}

void BuildingOperations::addHeightAnimation(Entity entity, float rise, float gravity) {
    auto& entities = registry.entities;
    const bool alive = entities.valid(entity) && entities.all_of<Components::Location>(entity);
    DH_ASSERT(alive, "height animation for an entity that is no object");
    if (!alive)
        return;
    // A second hop before the first has ended starts over rather than
    // stacking two.
    if (auto* hop = entities.try_get<Systems::AnimatesHeight>(entity)) {
        *hop = Systems::AnimatesHeight{rise, gravity, 0};
        return;
    }
    entities.emplace<Systems::AnimatesHeight>(entity, Systems::AnimatesHeight{rise, gravity, 0});
}

// The amount is subtracted: a positive one takes and a negative one gives. With 5 held, 8 leaves 0
// and -3 leaves 8. Unlike charge, this takes what there is instead of refusing.
void BuildingOperations::modifyCurrency(Currency::Type currency, double amount) {
    Currency* amounts = store();
    if (!amounts || !validCurrency(currency))
        return;
    double& held = amounts->amounts[std::size_t(currency)];
    held = std::max(0.0, held - amount);
}

} // namespace Simulation::Objects

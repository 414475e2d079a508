#pragma once

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>

namespace Util::Services {
struct MessageWrapper;
}

namespace Simulation::Objects {

class Registry;
using Entity = std::uint64_t;

// How the objects service carries out the settlement scenario's requests about
// its buildings and its currency store. A request that names an entity which
// is gone or is no building changes nothing.
class BuildingOperations {
public:
    using RemoveObject = std::function<void(Entity)>;

    BuildingOperations(Registry& registry, RemoveObject removeObject);

    // The building and currency kinds (18, 19, 20, 22, 29, 31, 34, 35); other
    // kinds are ignored.
    void handle(Util::Services::MessageWrapper& message);

    void removeBuilding(Entity entity);
    // False (and the building is removed) when the store cannot pay.
    bool deductBuildingCosts(Entity entity, bool placedBefore);
    void upgradeBuilding(Entity entity);
    void updateBuilding(Entity entity, const glm::vec3& position, bool preview);
    void changeBuildingCurrency(Entity entity, Components::Currency::Type currency);
    void changeBuildingEnabled(Entity entity, bool enabled);
    void addHeightAnimation(Entity entity, float rise, float gravity);
    // Spends from the store; a currency never falls below 0.
    void modifyCurrency(Components::Currency::Type currency, double amount);

private:
    // The building component of a live building, or null (reported).
    Components::Building* buildingOf(Entity entity);
    // The store of the newest currency root, or null.
    Components::Currency* store();
    bool charge(Entity entity, bool placedBefore);

    Registry& registry;
    RemoveObject removeObject;
};

} // namespace Simulation::Objects

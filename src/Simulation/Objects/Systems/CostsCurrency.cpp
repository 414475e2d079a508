/*
 * Charges the costs parked on buildings to the treasury, once each, since the record is removed
 * after it has been paid. Removal waits until the loop over the view has ended.
 */
#include "Simulation/Objects/Systems/CostsCurrency.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"

#include <vector>

namespace Simulation::Objects::Systems {

void CostsCurrency::run(Entities::Registry& entities) {
    auto* root = findCurrencyRoot(entities);
    // Without a treasury the records stay in place and are charged on a later step that finds one.
    if (!root)
        return;
    auto& store = root->store;
    std::vector<Entities::Registry::Id> charged;
    // The store may go below zero here; the next economy run floors it.
    for (const auto entity : entities.view<CostsCurrency, Components::Building, Components::Meta>()) {
        const auto& costs = entities.get<CostsCurrency>(entity).amounts;
        // Labour charged here lasts only until the next economy run books, which overwrites that
        // store entry.
        for (std::size_t c = 0; c < Components::Currency::typeCount; ++c)
            store.amounts[c] -= costs.amounts[c];
        charged.push_back(entity);
    }
    for (const auto entity : charged)
        entities.remove<CostsCurrency>(entity);
}

} // namespace Simulation::Objects::Systems

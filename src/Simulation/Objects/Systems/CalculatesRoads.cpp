/*
 * Counts for each road the path cells that no earlier road in the same pass has claimed. All roads
 * are recounted together, because the result of one depends on the claims of the others. The paths
 * come from CalculatesDistance; a road without one counts zero.
 */
#include "Simulation/Objects/Systems/CalculatesRoads.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/CellMask.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Registry.h"
#include "Util/Random.h"
#include "Util/Scale.h"

#include <set>

namespace Simulation::Objects::Systems {

namespace {

// The mask is both read and marked here, so a cell that occurs twice in one path also counts once.
// If a road of five cells goes first and the next has four, two of them shared, they get 5 and 2.
double unclaimedCells(const Components::Road& road, CellMask& claimed) {
    double count = 0.0;
    if (road.path)
        for (const auto& segment : *road.path)
            if (!claimed.testAndSet(segment.position))
                count += 1.0;
    return count;
}

} // namespace

void CalculatesRoads::run(Registry& registry) {
    auto& entities = registry.entities;
    auto view = entities.view<Components::Building, Components::Meta, CalculatesRoads, Components::Location,
                              Components::Road>();
    if (view.begin() == view.end())
        return;
    // The first road's countdown alone decides when all are recounted.
    const int due = entities.get<CalculatesRoads>(*view.begin()).refreshCountdown;
    // The set sorts by id, which makes the claims independent of the view's order.
    std::set<Entities::Registry::Id> roads;
    for (const auto entity : view) {
        entities.get<CalculatesRoads>(entity).refreshCountdown -= 1;
        roads.insert(entity);
    }
    if (due > 0)
        return;
    // Claims go to the lowest entity first, so a shared cell counts for one road only.
    CellMask claimed(Util::Scale::divide(registry.world.size, registry.world.resolution));
    // Removed roads and previews claim nothing and keep the count they had.
    for (const auto entity : roads) {
        if (entities.get<Components::Meta>(entity).removed || entities.get<Components::Building>(entity).preview)
            continue;
        entities.get<Components::Road>(entity).uniquePathLength =
            unclaimedCells(entities.get<Components::Road>(entity), claimed);
        // Gives 1800 to 1819 steps until the next count.
        entities.get<CalculatesRoads>(entity).refreshCountdown = 1800 + int(Util::randomEngine()() % 20u);
    }
}

} // namespace Simulation::Objects::Systems

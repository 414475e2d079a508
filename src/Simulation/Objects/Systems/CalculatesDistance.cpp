/*
 * Measures how far each building is from the settlement by summing the segments of a path supplied
 * by the height cache. A countdown per building decides when it is measured again. The distance
 * goes to the building, and a building that is also a road receives the path itself, from which
 * the road count later works.
 */
#include "Simulation/Objects/Systems/CalculatesDistance.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/HeightCache.h"
#include "Util/Random.h"
#include "Util/Scale.h"

#include <memory>

namespace Simulation::Objects::Systems {

namespace {

// Joins the offset and the local part before dividing: 4096 and 12.7 give 4108, which is then
// scaled down to a cell.
glm::ivec2 cellOf(const Components::Location& location, int scale) {
    const glm::ivec2 position(int(float(location.position.offset.x) + location.position.local.x),
                              int(float(location.position.offset.z) + location.position.local.z));
    return Util::Scale::divide(position, scale);
}

} // namespace

void CalculatesDistance::run(Entities::Registry& entities, HeightCache& heightCache) {
    for (const auto entity : entities.view<Components::Building, CalculatesDistance, Components::Location>()) {
        auto& calculates = entities.get<CalculatesDistance>(entity);
        // Tested before it is lowered, so a count of 0 measures now and a count of 60 skips sixty
        // steps first.
        if (calculates.ticksUntilUpdate-- > 0)
            continue;
        const glm::ivec2 cell = cellOf(entities.get<Components::Location>(entity), heightCache.resolution);
        const auto path = calculates.usesRoads ? heightCache.roadPath(cell) : heightCache.plainPath(cell);
        // An empty path leaves the distance at 0.
        float distance = 0.0f;
        for (const auto& segment : path)
            distance += segment.distance;
        auto& building = entities.get<Components::Building>(entity);
        building.distanceToSettlement = distance;
        // Measuring is dear, so placed buildings spread theirs over the steps;
        // a preview follows the cursor and is measured on every step.
        const int wait = 60 + int(Util::randomEngine()() % 30u);
        calculates.ticksUntilUpdate = building.preview ? 0 : wait;
        // The road gets a new, constant path object instead of having its old one edited, so
        // whoever still shares the old one sees no change.
        if (auto* road = entities.try_get<Components::Road>(entity))
            road->path = std::make_shared<const Components::Road::Path>(path.begin(), path.end());
    }
}

} // namespace Simulation::Objects::Systems

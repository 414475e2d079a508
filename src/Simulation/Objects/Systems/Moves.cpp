#include "Simulation/Objects/Systems/Moves.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/ObjectCache.h"

#include <cmath>

namespace Simulation::Objects::Systems {

void Moves::run(Entities::Registry& entities, ObjectCache& objectCache) {
    for (const auto entity : entities.view<Components::Location, Moves>()) {
        const auto& location = entities.get<Components::Location>(entity);
        const auto& local = location.position.local;
        // A lost position would poison the index's cells; such an object stays where it was entered.
        if (std::isnan(local.x) || std::isnan(local.y) || std::isnan(local.z) || !location.inObjectCache)
            continue;
        objectCache.update(Entities::Handle(entities, entity));
    }
}

} // namespace Simulation::Objects::Systems

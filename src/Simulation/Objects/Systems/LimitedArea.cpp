#include "Simulation/Objects/Systems/LimitedArea.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"

#include <algorithm>

namespace Simulation::Objects::Systems {

void LimitedArea::run(Entities::Registry& entities) {
    for (const auto entity : entities.view<LimitedArea, Components::Location>()) {
        auto& area = entities.get<LimitedArea>(entity);
        const glm::vec3 p = entities.get<Components::Location>(entity).position.local;
        // Zero inside the box shrunk by the margin; outside it grows with the
        // distance back toward it, unnormalised.
        for (int i = 0; i < 3; ++i)
            area.force[i] = std::max(area.margin + area.minimum[i] - p[i], 0.0f) +
                            std::min(area.maximum[i] - area.margin - p[i], 0.0f);
    }
}

} // namespace Simulation::Objects::Systems

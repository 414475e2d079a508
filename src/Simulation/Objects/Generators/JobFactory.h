#pragma once

#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/ObjectGenerateJob.h"

#include <memory>
#include <utility>

namespace Simulation::Objects::Generators {

// The factory of a job class whose constructors take the base's arguments
// followed by the same extra ones in both forms (none for the settlement
// jobs, the plant store's chunk size for the plant jobs).
template <class T, class... Extra>
Generator::JobFactory jobFactory(Extra... extra) {
    return {[=](Generator& generator, Registry& registry, const GroupKey& key,
                glm::ivec2 groupSize) -> std::unique_ptr<ObjectGenerateJob> {
                return std::make_unique<T>(generator, registry, key, groupSize, extra...);
            },
            [=](Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                const glm::vec3& position) -> std::unique_ptr<ObjectGenerateJob> {
                return std::make_unique<T>(generator, registry, key, groupSize, position, extra...);
            }};
}

} // namespace Simulation::Objects::Generators

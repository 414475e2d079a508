#pragma once

#include "Simulation/Objects/Generators/PlantGenerateJob.h"

namespace Simulation::Objects::Generators {

// The SHRUB objects of a group, from the "shrubs" store, drawn opaque.
class ShrubGenerateJob : public PlantGenerateJob {
public:
    static constexpr Kind shrubKind{"shrubs", SHRUB, false};

    ShrubGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                     glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, plantChunkSize, shrubKind) {}
    ShrubGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                     const glm::vec3& position, glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, position, plantChunkSize, shrubKind) {}

    // scale: the largest scale code of the "shrubs" store; plantChunkSize: its chunk size.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 worldSize, std::int32_t scale,
                                                      glm::ivec2 plantChunkSize);
};

} // namespace Simulation::Objects::Generators

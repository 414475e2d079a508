#pragma once

#include "Simulation/Objects/Generators/PlantGenerateJob.h"

namespace Simulation::Objects::Generators {

// The TREE objects of a group, from the "trees" store.
class TreeGenerateJob : public PlantGenerateJob {
public:
    static constexpr Kind treeKind{"trees", TREE, true};

    TreeGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                    glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, plantChunkSize, treeKind) {}
    TreeGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                    const glm::vec3& position, glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, position, plantChunkSize, treeKind) {}

    // scale: the largest scale code of the "trees" store; plantChunkSize: its chunk size.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 worldSize, std::int32_t scale,
                                                      glm::ivec2 plantChunkSize);

protected:
    void beforeGenerate() override;
};

} // namespace Simulation::Objects::Generators

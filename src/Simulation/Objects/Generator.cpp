/*
 * Turns areas and origins into group keys, and keys into jobs through the two factory functions.
 * The jobs receive this generator and the registry by reference, so both must outlive them.
 * Whole-group jobs and single-object jobs differ only in the factory function called and the extra
 * position.
 */
#include "Simulation/Objects/Generator.h"

#include "Simulation/Objects/ObjectGenerateJob.h"
#include "Simulation/Objects/Registry.h"
#include "Util/Geometry.h"

namespace Simulation::Objects {

Generator::Generator(Registry& registry, JobFactory jobFactory, TypeInfo typeInfo, glm::ivec2 groupSize,
                     glm::ivec2 worldSize, std::int32_t scale, float densityFactor)
    : registry(registry), jobFactory(std::move(jobFactory)), typeInfo(std::move(typeInfo)), groupSize(groupSize),
      worldSize(worldSize), scale(scale), densityFactor(densityFactor),
      density(float(groupSize.x * groupSize.y) / 10000.0f * densityFactor) {}

std::vector<std::unique_ptr<ObjectGenerateJob>> Generator::createJobs(glm::vec2 min, glm::vec2 max) {
    std::vector<std::unique_ptr<ObjectGenerateJob>> jobs;
    // Goes through the virtual groupKeys, so an override there also changes which jobs are made.
    for (const GroupKey& key : groupKeys(min, max))
        jobs.push_back(jobFactory.forGroup(*this, registry, key, groupSize));
    return jobs;
}

std::unique_ptr<ObjectGenerateJob> Generator::createJob(glm::ivec2 origin) {
    return jobFactory.forGroup(*this, registry, keyAt(origin), groupSize);
}

std::vector<GroupKey> Generator::groupKeys(glm::vec2 min, glm::vec2 max) {
    std::vector<GroupKey> keys;
    for (const glm::ivec2 origin : Util::Grid::cellsInRect(min, max, groupSize, worldSize))
        keys.push_back(keyAt(origin));
    return keys;
}

std::unique_ptr<ObjectGenerateJob> Generator::createJobAt(glm::ivec2 origin, const glm::vec3& position) {
    return jobFactory.atPosition(*this, registry, keyAt(origin), groupSize, position);
}

// The entity is created first because the type's tags are attached to it afterwards.
Entity Generator::createGroup(glm::ivec2 origin) {
    const Entity group = registry.createGroup(origin, groupSize, getType(), {});
    ObjectGenerateJob::applyTypeTags(registry, group, getType());
    return group;
}

} // namespace Simulation::Objects

#pragma once

#include "Platform/Entities/Entity.h"
#include "Simulation/Objects/GroupKey.h"
#include "Simulation/Objects/TypeInfo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Simulation::Objects {

class ObjectGenerateJob;
class Registry;
using Entity = Entities::Entity;

// Makes the generate jobs of one object type: a job that fills a whole group
// when a display client first looks at its chunk, a job for one object when
// something asks for one, and the group entity itself when a job's group does
// not exist yet. Owned by the objects service; never changes once built.
class Generator {
public:
    struct JobFactory {
        std::function<std::unique_ptr<ObjectGenerateJob>(Generator&, Registry&, const GroupKey&, glm::ivec2)>
            forGroup;
        std::function<std::unique_ptr<ObjectGenerateJob>(Generator&, Registry&, const GroupKey&, glm::ivec2,
                                                         const glm::vec3&)>
            atPosition;
    };

    Generator(Registry& registry, JobFactory jobFactory, TypeInfo typeInfo, glm::ivec2 groupSize,
              glm::ivec2 worldSize, std::int32_t scale, float densityFactor);
    virtual ~Generator() = default;
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // One whole-group job per group origin under the rectangle, clamped to the
    // world, x outer, z inner.
    virtual std::vector<std::unique_ptr<ObjectGenerateJob>> createJobs(glm::vec2 min, glm::vec2 max);
    virtual std::unique_ptr<ObjectGenerateJob> createJob(glm::ivec2 origin);
    virtual std::vector<GroupKey> groupKeys(glm::vec2 min, glm::vec2 max);
    virtual Type getType() const { return typeInfo.type; }
    virtual const TypeInfo& getTypeInfo() const { return typeInfo; }

    // One object at a position relative to the group origin.
    std::unique_ptr<ObjectGenerateJob> createJobAt(glm::ivec2 origin, const glm::vec3& position);
    // An empty group entity at the origin, with the type's markers.
    Entity createGroup(glm::ivec2 origin);

    Registry& registry;
    JobFactory jobFactory;
    TypeInfo typeInfo;
    glm::ivec2 groupSize;
    glm::ivec2 worldSize;
    std::int32_t scale;
    float densityFactor;
    // Objects expected per group: a hectare is 10000 cells, so for animals the
    // factor is the number per hectare.
    float density;

private:
    GroupKey keyAt(glm::ivec2 origin) const { return GroupKey{origin, getType(), 0}; }
};

} // namespace Simulation::Objects

#pragma once

#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/GroupKey.h"
#include "Util/Services/Job.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Objects {

class DataCache;
class HeightCache;
class ObjectCache;
class Registry;

// The base of every generate job: it waits for its layer data in the data
// cache, runs once and keeps the ids of what it made, which the objects
// service then files into the job's group. A job that finds its data gone
// throws MissingData; run catches it and the job is tried again later.
class ObjectGenerateJob : public Util::Services::Job {
public:
    static constexpr const char* jobName = "object_generate";

    // Fills the whole group.
    ObjectGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize);
    // Makes one object at a position relative to the group origin.
    ObjectGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                      const glm::vec3& position);

    bool run() override;
    virtual std::string describe() const;
    virtual Entity generateAt(const glm::vec3& position) = 0;
    virtual void generateAll() = 0;

    // The markers the type's record asks for.
    static void applyTypeTags(Registry& registry, Entity entity, Type type);

    // The factory of a job class whose constructors take the data chunk size
    // and scale code after the base's arguments.
    template <typename T>
    static Generator::JobFactory getJobFactory(glm::ivec2 dims, std::int32_t code) {
        return {[dims, code](Generator& generator, Registry& registry, const GroupKey& key,
                             glm::ivec2 groupSize) -> std::unique_ptr<ObjectGenerateJob> {
                    return std::make_unique<T>(generator, registry, key, groupSize, dims, code);
                },
                [dims, code](Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                             const glm::vec3& position) -> std::unique_ptr<ObjectGenerateJob> {
                    return std::make_unique<T>(generator, registry, key, groupSize, position, dims, code);
                }};
    }

    Generator& generator;
    DataCache& dataCache;
    HeightCache& heightCache;
    ObjectCache& objectCache;
    Registry& registry;
    std::int32_t wholeGroup;
    GroupKey key;
    glm::ivec2 groupSize;
    glm::vec3 position{0.0f};
    std::int64_t replyTo = 0;
    std::uint64_t parameter = 0;
    bool reply = false;
    std::vector<std::unique_ptr<Util::Services::Job>> followUps;
    std::vector<Entity> results;
};

} // namespace Simulation::Objects

/*
 * Runs one generate job, either for a whole group or for a single object at a position. The
 * constructor used fixes the mode in wholeGroup, and run hands over to the derived job's
 * generateAll or generateAt accordingly. Missing layer data makes run return false instead of
 * true, so that the job can be tried again.
 */
#include "Simulation/Objects/ObjectGenerateJob.h"

#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/MissingData.h"
#include "Simulation/Objects/Registry.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Simulation::Objects {

ObjectGenerateJob::ObjectGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                     glm::ivec2 groupSize)
    : Job(jobName), generator(generator), dataCache(*registry.dataCache), heightCache(*registry.heightCache),
      objectCache(*registry.objectCache), registry(registry), wholeGroup(1), key(key), groupSize(groupSize) {}

ObjectGenerateJob::ObjectGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                     glm::ivec2 groupSize, const glm::vec3& position)
    : ObjectGenerateJob(generator, registry, key, groupSize) {
    // The delegated constructor has already chosen whole-group mode, so both fields are
    // overwritten after it.
    wholeGroup = 0;
    this->position = position;
}

bool ObjectGenerateJob::run() {
    try {
        // A single object's id is collected here; generateAll returns nothing, so it has to add
        // its ids to results itself.
        if (wholeGroup == 1)
            generateAll();
        else
            results.push_back(generateAt(position));
        return true;
    } catch (const MissingData& missing) {
        DH_ASSERT(false, missing.what());
        return false;
    }
}

std::string ObjectGenerateJob::describe() const {
    return fmt::format("object_generate_job position=[{:>8},{:>8}] type={} chunkSize=[{:>8},{:>8}]", key.position.x,
                       key.position.y, typeName(key.type), groupSize.x, groupSize.y);
}

// Tags are only ever added: applying a second type to the same entity leaves the first type's tags
// in place.
void ObjectGenerateJob::applyTypeTags(Registry& registry, Entity entity, Type type) {
    const TypeInfo& info = TypeInfo::get(type);
    auto& entities = registry.entities;
    if (info.updating)
        entities.emplace_or_replace<Components::UpdatingTag>(entity);
    if (info.persistence == 0)
        entities.emplace_or_replace<Components::TransientTag>(entity);
    else if (info.persistence == 1)
        entities.emplace_or_replace<Components::PersistentTag>(entity);
    else
        DH_ASSERT(false, "Unknown persistence type");
    if (info.marked)
        entities.emplace_or_replace<Components::MarkedTag>(entity);
}

} // namespace Simulation::Objects

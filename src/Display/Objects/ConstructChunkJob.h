#pragma once

#include "Display/Objects/DetailLevel.h"
#include "Display/Objects/DynamicChunk.h"
#include "Display/Objects/ObjectType.h"
#include "Util/Services/Job.h"

#include <memory>
#include <vector>

namespace Simulation::Objects {
class ComponentGroup;
}

namespace Display::Objects {

// Builds the dynamic chunk of one sub-type of a received group; the objects
// display takes the chunk when the job reports itself done.
class ConstructChunkJob : public Util::Services::Job {
public:
    static constexpr const char* jobName = "display_objects_chunk_construct";

    ConstructChunkJob(std::shared_ptr<Simulation::Objects::ComponentGroup> group, ObjectType type,
                      std::vector<DetailLevel> levels, LevelWorker& worker);
    ~ConstructChunkJob() override;

    bool run() override;

    std::shared_ptr<Simulation::Objects::ComponentGroup> group;
    std::vector<DetailLevel> levels;
    ObjectType type;
    LevelWorker& worker;
    std::unique_ptr<DynamicChunk> result;
};

} // namespace Display::Objects

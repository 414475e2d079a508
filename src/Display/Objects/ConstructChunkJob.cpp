/*
 * Builds a DynamicChunk as a job: the constructor stores the inputs, and run() makes the chunk
 * from them, leaves it in result and returns true. The worker must outlive that chunk.
 */
#include "Display/Objects/ConstructChunkJob.h"

namespace Display::Objects {

ConstructChunkJob::ConstructChunkJob(std::shared_ptr<Simulation::Objects::ComponentGroup> group, ObjectType type,
                                     std::vector<DetailLevel> levels, LevelWorker& worker)
    : Job(jobName), group(std::move(group)), levels(std::move(levels)), type(type), worker(worker) {}

ConstructChunkJob::~ConstructChunkJob() = default;

bool ConstructChunkJob::run() {
    result = std::make_unique<DynamicChunk>(group, type, levels, worker);
    return true;
}

} // namespace Display::Objects

#include "Display/Objects/ConstructChunkJob.h"

namespace Display::Objects {

ConstructChunkJob::ConstructChunkJob(std::shared_ptr<Simulation::Objects::ComponentGroup> group, ObjectType type,
                                     std::vector<DetailLevel> levels)
    : Job(jobName), group(std::move(group)), levels(std::move(levels)), type(type) {}

ConstructChunkJob::~ConstructChunkJob() = default;

bool ConstructChunkJob::run() {
    result = std::make_unique<DynamicChunk>(group, type, levels);
    return true;
}

} // namespace Display::Objects

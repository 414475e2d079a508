#include "Simulation/Objects/Generators/TreeGenerateJob.h"

#include "Display/Objects/DebugTimings.h"
#include "Simulation/Objects/Generators/JobFactory.h"
#include "Util/Time.h"

namespace Simulation::Objects::Generators {

std::unique_ptr<Generator> TreeGenerateJob::createGenerator(Registry& registry, glm::ivec2 worldSize,
                                                            std::int32_t scale, glm::ivec2 plantChunkSize) {
    return PlantGenerateJob::createGenerator(registry, jobFactory<TreeGenerateJob>(plantChunkSize), TREE, worldSize,
                                             scale);
}

// For tracing a chunk's trees from here to the screen in the developer tools.
void TreeGenerateJob::beforeGenerate() {
    Display::Objects::debugTimings().setGenerated(key.position, Util::Time::sinceStart());
}

} // namespace Simulation::Objects::Generators

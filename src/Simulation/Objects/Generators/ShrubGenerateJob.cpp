/*
 * Builds the SHRUB generator through PlantGenerateJob::createGenerator; the plant chunk size
 * travels inside the job factory, while the world size and scale are passed to that call directly.
 */
#include "Simulation/Objects/Generators/ShrubGenerateJob.h"

#include "Simulation/Objects/Generators/JobFactory.h"

namespace Simulation::Objects::Generators {

std::unique_ptr<Generator> ShrubGenerateJob::createGenerator(Registry& registry, glm::ivec2 worldSize,
                                                             std::int32_t scale, glm::ivec2 plantChunkSize) {
    return PlantGenerateJob::createGenerator(registry, jobFactory<ShrubGenerateJob>(plantChunkSize), SHRUB, worldSize,
                                             scale);
}

} // namespace Simulation::Objects::Generators

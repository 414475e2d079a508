/*
 * Wraps a subscription in a message of its own kind, going from the sending service to the target.
 * The chunk list and type set arrive by value and are moved on, so a caller passing temporaries
 * causes no deep copy.
 */
#include "Simulation/Objects/ChunkSubscribe.h"

namespace Simulation::Objects {

std::unique_ptr<Util::Services::MessageWrapper> ChunkSubscribe::create(const Util::Services::Service& sender,
                                                                       std::int64_t target,
                                                                       std::vector<glm::ivec2> chunks,
                                                                       std::set<Type> types, glm::ivec2 chunkSize,
                                                                       bool allChunks) {
    return std::make_unique<Util::Services::MessageWrapper>(
        kind, std::make_unique<ChunkSubscribe>(std::move(chunks), std::move(types), chunkSize, allChunks), sender,
        target);
}

} // namespace Simulation::Objects

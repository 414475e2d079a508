#include "Simulation/Objects/ChunkSubscribe.h"

#include "Util/Services/MessageKind.h"

namespace Simulation::Objects {

std::unique_ptr<Util::Services::MessageWrapper> ChunkSubscribe::create(const Util::Services::Service& sender,
                                                                       std::int64_t target,
                                                                       std::vector<glm::ivec2> chunks,
                                                                       std::set<std::uint32_t> types,
                                                                       glm::ivec2 chunkSize, std::uint32_t flag) {
    return std::make_unique<Util::Services::MessageWrapper>(
        Util::Services::MessageKind::ChunkSubscribe,
        std::make_unique<ChunkSubscribe>(std::move(chunks), std::move(types), chunkSize, flag), sender, target);
}

} // namespace Simulation::Objects

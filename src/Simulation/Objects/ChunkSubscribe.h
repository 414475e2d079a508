#pragma once

#include "Simulation/Objects/Type.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/MessageWrapper.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Util::Services {
class Service;
}

namespace Simulation::Objects {

// Kind 8: asks the objects service for the objects of some types (none named:
// every type) in some chunks, and with allChunks also for those outside them.
// It answers with object components (kind 9) after every step for as long as
// the subscriber renews this at least once a second.
struct ChunkSubscribe : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::ChunkSubscribe;

    ChunkSubscribe(std::vector<glm::ivec2> chunks, std::set<Type> types, glm::ivec2 chunkSize, bool allChunks)
        : chunks(std::move(chunks)), types(std::move(types)), chunkSize(chunkSize), allChunks(allChunks) {}

    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, std::vector<glm::ivec2> chunks,
                                                                  std::set<Type> types, glm::ivec2 chunkSize,
                                                                  bool allChunks);

    std::vector<glm::ivec2> chunks;
    std::set<Type> types;
    glm::ivec2 chunkSize;
    bool allChunks;
};

} // namespace Simulation::Objects

#pragma once

#include "Util/Services/Message.h"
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

// Kind 8: asks the object service for the objects of some types in some
// chunks; it answers with object components (kind 9).
struct ChunkSubscribe : Util::Services::Message {
    ChunkSubscribe(std::vector<glm::ivec2> chunks, std::set<std::uint32_t> types, glm::ivec2 chunkSize,
                   std::uint32_t flag)
        : chunks(std::move(chunks)), types(std::move(types)), chunkSize(chunkSize), flag(flag) {}

    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target, std::vector<glm::ivec2> chunks,
                                                                  std::set<std::uint32_t> types, glm::ivec2 chunkSize,
                                                                  std::uint32_t flag);

    std::vector<glm::ivec2> chunks;
    std::set<std::uint32_t> types;
    glm::ivec2 chunkSize;
    std::uint32_t flag;
};

} // namespace Simulation::Objects

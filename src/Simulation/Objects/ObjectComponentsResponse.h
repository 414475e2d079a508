#pragma once

#include "Simulation/Objects/ComponentGroup.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/MessageWrapper.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Util::Services {
class Service;
}

namespace Simulation::Objects {

// Kind 9: the snapshots of the groups one subscriber should see after a step,
// at most one message per subscriber and step. The receiver owns them.
struct ObjectComponentsResponse : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::ObjectComponentsResponse;

    explicit ObjectComponentsResponse(std::vector<ComponentGroup> groups) : groups(std::move(groups)) {}
    static std::unique_ptr<Util::Services::MessageWrapper> create(const Util::Services::Service& sender,
                                                                  std::int64_t target,
                                                                  std::vector<ComponentGroup> groups);

    std::vector<ComponentGroup> groups;
};

} // namespace Simulation::Objects

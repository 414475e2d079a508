/*
 * Wraps one subscriber's group snapshots into a message addressed from the sending service to the
 * target, moving the snapshots along instead of copying them.
 */
#include "Simulation/Objects/ObjectComponentsResponse.h"

namespace Simulation::Objects {

std::unique_ptr<Util::Services::MessageWrapper>
ObjectComponentsResponse::create(const Util::Services::Service& sender, std::int64_t target,
                                 std::vector<ComponentGroup> groups) {
    return std::make_unique<Util::Services::MessageWrapper>(
        kind, std::make_unique<ObjectComponentsResponse>(std::move(groups)), sender, target);
}

} // namespace Simulation::Objects

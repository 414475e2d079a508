/*
 * Builds the two requests that are sent to the objects service and records them on arrival. The
 * handler appends to a list under a mutex and received() copies that list under the same mutex, so
 * a reader on another thread gets whole entries in the order they were handled.
 */
#include "Simulation/Worlds/ObjectsService.h"

namespace Simulation::Worlds {

namespace Kind = Util::Services::MessageKind;

std::unique_ptr<Util::Services::MessageWrapper> makeSetFastForwardSpeedRequest(const Util::Services::Service& sender,
                                                                              std::int64_t target, double speed) {
    return std::make_unique<Util::Services::MessageWrapper>(
        Kind::SetFastForwardSpeedRequest, std::make_unique<SetFastForwardSpeedRequest>(speed), sender, target);
}

std::unique_ptr<Util::Services::MessageWrapper>
makeClearTransientObjectsRequest(const Util::Services::Service& sender, std::int64_t target) {
    return std::make_unique<Util::Services::MessageWrapper>(
        Kind::ClearTransientObjectsRequest, std::make_unique<Util::Services::Message>(), sender, target);
}

ObjectsService::ObjectsService() : Service(serviceName) {}

// The members are destroyed right after this body and before the base class's destructor runs, so
// the thread has to stop here, while the mutex and the list still exist.
ObjectsService::~ObjectsService() { stopThread(); }

std::vector<ObjectsService::Received> ObjectsService::received() const {
    std::lock_guard lock(mutex);
    return messages;
}

void ObjectsService::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    Received entry{message->kind};
    // The kind alone decides the cast, so a message of this kind must carry a
    // SetFastForwardSpeedRequest. Kinds other than these two return before the lock and leave no
    // entry.
    if (message->kind == Kind::SetFastForwardSpeedRequest)
        entry.speed = static_cast<SetFastForwardSpeedRequest&>(*message->message).value;
    else if (message->kind != Kind::ClearTransientObjectsRequest)
        return;
    std::lock_guard lock(mutex);
    messages.push_back(entry);
}

} // namespace Simulation::Worlds

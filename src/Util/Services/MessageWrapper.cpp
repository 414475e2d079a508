/*
 * Fills the envelope; given a Service, it stores only the sender's id, so a queued message holds
 * no reference to a sender that may be gone.
 */
#include "Util/Services/MessageWrapper.h"

#include "Util/Services/Service.h"

namespace Util::Services {

MessageWrapper::MessageWrapper(int kind, std::unique_ptr<Message> message, const Service& sender, std::int64_t target)
    : MessageWrapper(kind, std::move(message), sender.getId(), target) {}

MessageWrapper::MessageWrapper(int kind, std::unique_ptr<Message> message, std::int64_t sender, std::int64_t target)
    : kind(kind), message(std::move(message)), sender(sender), target(target) {}

} // namespace Util::Services

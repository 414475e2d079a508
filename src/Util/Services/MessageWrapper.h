#pragma once

#include "Util/Services/Message.h"

#include <cstdint>
#include <memory>

namespace Util::Services {

class Service;

// The envelope a message travels in: what kind it is, who sent it and whom it
// is for. The wrapper owns the message.
struct MessageWrapper {
    // The sender id of a message posted by code that is no service.
    static constexpr std::int64_t noSender = -1;

    MessageWrapper(int kind, std::unique_ptr<Message> message, const Service& sender, std::int64_t target);
    MessageWrapper(int kind, std::unique_ptr<Message> message, std::int64_t sender, std::int64_t target);
    virtual ~MessageWrapper() = default;

    int kind;
    std::unique_ptr<Message> message;
    std::int64_t sender;
    std::int64_t target;
};

} // namespace Util::Services

#pragma once

#include "Util/Services/MessageWrapper.h"
#include "Util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace Util::Services {

class Service;

// The one registry through which every message travels: it knows each living
// service by id and posts messages into their queues.
class Manager : public Util::Singleton<Manager> {
public:
    using MessageFactory = std::function<std::unique_ptr<Message>()>;

    virtual ~Manager() = default;

    // Services enter and leave themselves, from their constructor and
    // destructor.
    void add(Service& service);
    void remove(Service& service);

    // Posts the message to its target; a message for a service that does not
    // exist (any more) is destroyed, and the sender learns nothing.
    void send(std::unique_ptr<MessageWrapper> message);
    // Posts a message of its own, made by the factory, to every registered
    // service in id order, the sender included: a service that should not
    // act on its own broadcast ignores it by the sender id.
    void broadcast(int kind, const MessageFactory& factory, const Service& sender);
    // The registered services in id order, for the developer pages.
    std::vector<Service*> getServices();

private:
    friend class Util::Singleton<Manager>;
    Manager() = default;

    // Shared for posting, exclusive for adding and removing, so a service
    // cannot be destroyed while a message is being posted to it.
    std::shared_mutex lock;
    std::map<std::int64_t, Service*> services;
};

} // namespace Util::Services

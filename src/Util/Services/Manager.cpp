/*
 * Routes messages by looking up service ids in one map. Sending and broadcasting only queue the
 * message, under the shared lock; the receiver handles it later in its own pass. Adding and
 * removing take the lock exclusively and so wait for posts under way.
 */
#include "Util/Services/Manager.h"

#include "Util/Services/Service.h"

#include <functional>
#include <mutex>

namespace Util::Services {

void Manager::add(Service& service) {
    std::unique_lock guard(lock);
    services.emplace(service.getId(), &service);
}

void Manager::remove(Service& service) {
    std::unique_lock guard(lock);
    services.erase(service.getId());
}

void Manager::send(std::unique_ptr<MessageWrapper> message) {
    std::shared_lock guard(lock);
    auto found = services.find(message->target);
    if (found != services.end())
        found->second->post(std::move(message));
}

void Manager::broadcast(int kind, const MessageFactory& factory, const Service& sender) {
    // Fail the same way whether or not anyone else is listening.
    if (!factory)
        throw std::bad_function_call();
    const std::int64_t senderId = sender.getId();
    std::shared_lock guard(lock);
    // The factory runs once per service with the shared lock held, so it must not create or
    // destroy a service.
    for (auto& [id, service] : services)
        service->post(std::make_unique<MessageWrapper>(kind, factory(), senderId, id));
}

std::vector<Service*> Manager::getServices() {
    std::shared_lock guard(lock);
    std::vector<Service*> list;
    list.reserve(services.size());
    for (auto& entry : services)
        list.push_back(entry.second);
    return list;
}

} // namespace Util::Services

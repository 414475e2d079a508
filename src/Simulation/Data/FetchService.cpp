#include "Simulation/Data/FetchService.h"

#include "Simulation/Data/LayerMessages.h"
#include "Util/Assert.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

namespace Simulation::Data {

namespace Kind = Util::Services::MessageKind;
using Util::Services::Manager;
using Util::Services::MessageWrapper;

FetchService::FetchService(std::int64_t target) : Service("fetch"), target(target) {}

FetchService::~FetchService() { stopThread(); }

void FetchService::handleMessage(std::unique_ptr<MessageWrapper> message) {
    if (message->kind == Kind::FetchRequest) {
        handleRequest(*message);
    } else if (message->kind == Kind::FetchResponse) {
        if (auto* response = dynamic_cast<FetchResponse*>(message->message.get()))
            handleResponse(*response);
        else
            DH_ASSERT(false, "Fetch response without a response");
    }
}

void FetchService::handleRequest(const MessageWrapper& message) {
    const auto* request = dynamic_cast<const FetchRequest*>(message.message.get());
    if (!request) {
        DH_ASSERT(false, "Fetch request without a request");
        return;
    }
    auto [entry, opened] = requests.try_emplace({request->key, request->row, request->requesterValue});
    entry->second.insert(message.sender);
    // One request on its way is enough: its answer goes to everyone recorded
    // by the time it comes back, and the entry is then closed.
    if (opened)
        Manager::instance().send(makeFetchRequest(*this, target, request->key, request->row, request->requesterValue));
}

void FetchService::handleResponse(FetchResponse& response) {
    auto entry = requests.find({response.key, response.row, response.requesterValue});
    if (entry == requests.end()) {
        DH_ASSERT(false, "request not found");
        return;
    }
    for (std::int64_t requester : entry->second) {
        if (response.failed()) {
            Manager::instance().send(
                makeFetchError(*this, requester, response.key, response.row, response.requesterValue, response.error));
            continue;
        }
        // Each reader gets its own copy to keep or change as it likes.
        std::unique_ptr<Array2DGeneric> array;
        if (response.readHandle)
            array = response.readHandle->toArray();
        else if (response.array)
            array = response.array->clone();
        Manager::instance().send(makeFetchResponse(*this, requester, response.key, response.row, nullptr,
                                                   std::move(array), response.requesterValue));
    }
    // Answered: the next request for it asks the update service again.
    requests.erase(entry);
}

} // namespace Simulation::Data

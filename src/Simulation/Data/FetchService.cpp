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
    // Every request goes on: the update service merges those still pending,
    // and one whose answer never came cannot hold back the next.
    Manager::instance().send(makeFetchRequest(*this, target, request->key, request->row, request->requesterValue));
    requests[{request->key, request->row, request->requesterValue}].insert(message.sender);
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
    // The entry stays: whoever asked once hears every later answer too,
    // also those other readers brought about. The table grows only with the
    // distinct requests, so this keeps no more than there are readers' keys.
}

} // namespace Simulation::Data

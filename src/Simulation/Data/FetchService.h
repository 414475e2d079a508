#pragma once

#include "Simulation/Data/LayerKey.h"
#include "Util/Services/Service.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace Simulation::Data {

struct FetchResponse;

// The service "fetch", on a thread of its own: readers on other threads ask
// it for layer rows; it passes each request on to the update service, keeps
// who asked, and copies every answer into one array per reader, so that one
// read-back on the GL thread serves them all and the copying stays off it.
class FetchService : public Util::Services::Service {
public:
    // The target is the update service, which answers the requests.
    explicit FetchService(std::int64_t target);
    ~FetchService() override;

    using Service::startThread;

    // The distinct requests recorded so far; entries are never removed. Only
    // meaningful where this service's messages are handled (its thread, or a
    // test driving it).
    std::size_t recordedRequestCount() const { return requests.size(); }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    struct Request {
        LayerKey key;
        std::int32_t row;
        std::int32_t requesterValue;

        bool operator<(const Request& other) const {
            return std::tie(key, row, requesterValue) < std::tie(other.key, other.row, other.requesterValue);
        }
    };

    void handleRequest(const Util::Services::MessageWrapper& message);
    void handleResponse(FetchResponse& response);

    std::int64_t target;
    // Who waits for each request. Touched only by this service's thread.
    std::map<Request, std::set<std::int64_t>> requests;
};

} // namespace Simulation::Data

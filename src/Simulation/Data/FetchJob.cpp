#include "Simulation/Data/FetchJob.h"

#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Util/Exception.h"
#include "Util/Services/Manager.h"

namespace Simulation::Data {

FetchJob::FetchJob(UpdateService& service, LayerKey key, std::int64_t requestingService, std::int32_t row,
                   std::int32_t requesterValue)
    : Job("update_service_fetch"), service(service), key(std::move(key)), requestingService(requestingService),
      row(row), requesterValue(requesterValue) {
    for (auto& prerequisite : service.getUpdatePrerequisites(this->key.name, this->key.resolution, this->key.offset))
        addPrerequisite(std::move(prerequisite));
}

bool FetchJob::run() {
    // Asked again from inside its own run: it is not done yet.
    if (running)
        return false;
    const UpdateService::RunningJob guard(service, running);
    try {
        return runOnce();
    } catch (const Exception& error) {
        // The reader hears why (a store the layer's update reads is missing)
        // and the frame goes on.
        fail(error.what());
        return true;
    }
}

bool FetchJob::runOnce() {
    LayerLookup lookup = service.getLayer(key.name, key.resolution, key.offset, true);
    // A store read stale still needs its layer made once.
    if (!lookup.layer)
        lookup = service.getLayer(key.name, key.resolution, key.offset, false);
    if (!lookup.layer) {
        // With nothing left to wait for, the store refuses the layer: answer
        // now, or the reader would wait for ever.
        if (lookup.pending.empty())
            fail("No layer can be made for " + key.describe());
        return lookup.pending.empty();
    }

    Stores::FetchedRow fetched = service.getStore(key.name).readRow(*lookup.layer, row);
    if (!fetched.ready())
        return false;
    if (!fetched.error.empty()) {
        fail(fetched.error);
        return true;
    }
    Util::Services::Manager::instance().send(makeFetchResponse(
        service, requestingService, key, row, std::move(fetched.readHandle), std::move(fetched.array), requesterValue));
    return true;
}

void FetchJob::fail(const std::string& error) {
    Util::Services::Manager::instance().send(
        makeFetchError(service, requestingService, key, row, requesterValue, error));
}

std::string FetchJob::describe() const { return "fetch_job " + key.describe(); }

} // namespace Simulation::Data

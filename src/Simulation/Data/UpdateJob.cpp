#include "Simulation/Data/UpdateJob.h"

#include "Simulation/Data/UpdateService.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

namespace Simulation::Data {

UpdateJob::UpdateJob(UpdateService& service, LayerKey key, std::string reason)
    : Job("update_service_update"), service(service), key(std::move(key)), reason(std::move(reason)) {
    for (auto& prerequisite : service.getUpdatePrerequisites(this->key.name, this->key.resolution, this->key.offset))
        addPrerequisite(std::move(prerequisite));
    service.enterPendingUpdate(this->key);
}

bool UpdateJob::run() {
    // Asked again from inside its own run: it is not done yet.
    if (running)
        return false;
    const UpdateService::RunningJob guard(service, running);
    LayerLookup lookup;
    try {
        lookup = service.getLayer(key.name, key.resolution, key.offset, false);
    } catch (const Exception& error) {
        // A world that lacks a store this update reads: say so and drop the
        // job; retrying cannot help, and the frame must go on.
        DH_ASSERT(false, describe() + " failed: " + error.what());
        return true;
    }
    if (lookup.layer)
        return true;
    if (!lookup.pending.empty())
        return false;
    // Nothing to wait for and still no layer. A store that keeps the layer but
    // could not bring it up to date yet (an input it reads is not made, as
    // while a world is being created) runs again at its next marking: nothing
    // is wrong. A store that refuses the layer (a position outside the world)
    // is a fault of the caller; retrying would keep the job forever.
    if (!service.findLayer(key.name, key.resolution, key.offset).layer)
        DH_ASSERT(false, "Store cannot make the layer of " + describe());
    return true;
}

std::string UpdateJob::describe() const {
    return "update_job " + key.describe() + " reason=" + reason;
}

} // namespace Simulation::Data

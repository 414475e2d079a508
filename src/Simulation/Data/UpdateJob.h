#pragma once

#include "Simulation/Data/LayerKey.h"
#include "Util/Services/Job.h"

#include <string>

namespace Simulation::Data {

class UpdateService;

// Brings one layer up to date once the layers it reads are there. It waits
// for them through prerequisites that queue their own update jobs.
class UpdateJob : public Util::Services::Job {
public:
    // The reason names the operation that queued the job, for its description.
    UpdateJob(UpdateService& service, LayerKey key, std::string reason);

    bool run() override;
    std::string describe() const;
    const LayerKey& getKey() const { return key; }

private:
    UpdateService& service;
    LayerKey key;
    std::string reason;
    bool running = false;
};

} // namespace Simulation::Data

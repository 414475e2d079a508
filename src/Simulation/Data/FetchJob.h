#pragma once

#include "Simulation/Data/FetchKey.h"
#include "Util/Services/Job.h"

#include <string>

namespace Simulation::Data {

class UpdateService;

// Reads one row of a layer back for a service on another thread, bringing the
// layer up to date first unless its store may be read stale, and answers with
// a handle on the finished read, or with an error when it never can be read.
class FetchJob : public Util::Services::Job {
public:
    FetchJob(UpdateService& service, LayerKey key, std::int64_t requestingService, std::int32_t row,
             std::int32_t requesterValue);

    bool run() override;
    std::string describe() const;
    FetchKey fetchKey() const { return {requestingService, key, row, requesterValue}; }

private:
    void fail(const std::string& error);
    bool runOnce();

    UpdateService& service;
    LayerKey key;
    std::int64_t requestingService;
    std::int32_t row;
    std::int32_t requesterValue;
    bool running = false;
};

} // namespace Simulation::Data

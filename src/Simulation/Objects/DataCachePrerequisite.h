#pragma once

#include "Simulation/Objects/DataKey.h"
#include "Util/Services/Prerequisite.h"

namespace Simulation::Objects {

class DataCache;

// A generate job's wait for one layer copy: met once the data cache holds it;
// until then its request asks the fetch service for it on behalf of the
// service that queued the job, so the answer comes back there.
class DataCachePrerequisite : public Util::Services::Prerequisite {
public:
    DataCachePrerequisite(DataCache& cache, DataKey key) : cache(cache), key(std::move(key)) {}

    bool isMet() override;
    Util::Services::MessageList requests(Util::Services::Service& service) override;

    const DataKey& getKey() const { return key; }

private:
    DataCache& cache;
    DataKey key;
};

} // namespace Simulation::Objects

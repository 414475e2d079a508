#pragma once

#include "Util/Exception.h"

namespace Simulation::Objects {

// Thrown by a generate job whose layer data has left the data cache; the job
// stays queued and runs again once the data is back.
class MissingData : public Exception {
public:
    MissingData() : Exception("missing data") {}
};

} // namespace Simulation::Objects

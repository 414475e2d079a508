#include "Simulation/Objects/Generators/TreeGenerateJob.h"

#include "Simulation/Objects/DebugTimings.h"
#include "Util/Time.h"

namespace Simulation::Objects::Generators {

// For tracing a chunk's trees from here to the screen in the developer tools.
void TreeGenerateJob::beforeGenerate() {
    Display::Objects::debugTimings().setGenerated(key.position, Util::Time::sinceStart());
}

} // namespace Simulation::Objects::Generators

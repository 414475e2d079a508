#pragma once

#include "Util/ObjectRegistry.h"

namespace Games::Autoplay {

// One step of an autoplayer: it waits at the head of the queue until what it
// needs is in the current mode's registry, then acts until it says it is done.
class Command {
public:
    virtual ~Command() = default;
    virtual bool canRun(Util::ObjectRegistry& registry) = 0;
    // Acts once; true when finished.
    virtual bool run(Util::ObjectRegistry& registry) = 0;
};

} // namespace Games::Autoplay

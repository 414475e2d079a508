#pragma once

#include "Util/DebugInfo.h"

namespace Util {

// An object that can describe itself to the developer windows. The entry is
// made afresh every time it is asked for, so a window shows the object as it
// is now.
class Debuggable {
public:
    virtual DebugInfo debugInfo() const = 0;
    virtual ~Debuggable() = default;
};

} // namespace Util

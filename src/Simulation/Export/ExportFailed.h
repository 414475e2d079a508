#pragma once

#include "Util/Exception.h"

namespace Simulation::Export {

// An export that could not make its folders or files.
class ExportFailed : public ::Exception {
public:
    using ::Exception::Exception;
};

// A snapshot or a height map that could not be made; the text reaches the
// player as it is.
class ExportFailedException : public ::Exception {
public:
    using ::Exception::Exception;
};

} // namespace Simulation::Export

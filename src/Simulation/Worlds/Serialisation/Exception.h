#pragma once

#include "Util/Exception.h"

namespace Simulation::Worlds::Serialisation {

// A save whose structure is not a world's: the text names what is wrong.
class Exception : public ::Exception {
public:
    using ::Exception::Exception;
};

} // namespace Simulation::Worlds::Serialisation

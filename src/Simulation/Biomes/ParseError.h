#pragma once

#include "Util/Exception.h"

namespace Simulation::Biomes {

// A biome or plant definition that does not have the shape its reader needs.
class ParseError : public Exception {
public:
    using Exception::Exception;
};

} // namespace Simulation::Biomes

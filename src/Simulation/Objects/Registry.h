#pragma once

#include "Platform/Entities/Registry.h"

namespace Simulation::Objects {

// The registry every object of a world lives in.
using Registry = Entities::Registry;

} // namespace Simulation::Objects

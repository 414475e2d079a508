#pragma once

#include "Simulation/Worlds/Generators/ValueNoise.h"

namespace Simulation::Worlds::Generators {

// The five octaves of hills the coast and the cliff maps share.
float slopeHills(const MapPoint& p);

} // namespace Simulation::Worlds::Generators

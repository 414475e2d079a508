/*
 * Puts the land at height 15 in each cell, whatever the configuration or position; other layers
 * use Generator's defaults.
 */
#include "Simulation/Worlds/Generators/Flat.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Flat::waterCell(const Config::Root&, glm::ivec2) { return landCell(15.0f); }

} // namespace Simulation::Worlds::Generators

#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// A small known scene for checking exports cell by cell: level land crossed by a diagonal stream, one tall column, and mesh offsets along the stream.
class RasterTest : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    WaterOffsetFormat waterOffsetCell(glm::ivec2 position) override;
    BiomeFormat biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water) override;
};

} // namespace Simulation::Worlds::Generators

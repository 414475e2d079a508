#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"

#include <array>

namespace Simulation::Worlds::Generators {

// A world made from grids already in memory: the water layer's four rows and
// the mesh offsets, one cell per world cell.
class Memory : public Generator {
public:
    using Grid = Data::Array2D<std::array<float, 4>>;

    // Grids of another size than the configuration's world are reported and
    // then read clamped.
    Memory(const Config::Root& config, Grid row0, Grid row1, Grid row2, Grid row3, Grid offsets);

    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    WaterOffsetFormat waterOffsetCell(glm::ivec2 position) override;

protected:
    Config::Root config;
    std::array<Grid, 4> rows;
    Grid offsets;
};

} // namespace Simulation::Worlds::Generators

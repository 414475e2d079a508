/*
 * Serves a world's cells from grids that are already filled: a map position is divided by the
 * resolution to find its cell, and the water cell is joined from that cell's entry in the four row
 * grids.
 */
#include "Simulation/Worlds/Generators/Memory.h"

#include "Util/Assert.h"
#include "Util/Scale.h"

#include <algorithm>
#include <utility>

namespace Simulation::Worlds::Generators {

Memory::Memory(const Config::Root& config, Grid row0, Grid row1, Grid row2, Grid row3, Grid offsets)
    : config(config), rows{std::move(row0), std::move(row1), std::move(row2), std::move(row3)},
      offsets(std::move(offsets)) {
    // Row 0 stands for the rest: the other rows and the offsets must have its size too.
    DH_ASSERT(rows[0].size == Util::Scale::divide(config.setup.dimensions, config.setup.resolution),
              "data size doesnt match config");
}

Generator::WaterFormat Memory::waterCell(const Config::Root& config, glm::ivec2 position) {
    const glm::ivec2 cell = Util::Scale::divide(position, config.setup.resolution);
    WaterFormat water;
    // Row 2 fills values 8 to 11.
    for (std::size_t row = 0; row < rows.size(); ++row)
        std::copy_n(rows[row].at(cell).begin(), 4, water.values.begin() + 4 * row);
    return water;
}

Generator::WaterOffsetFormat Memory::waterOffsetCell(glm::ivec2 position) {
    WaterOffsetFormat cell;
    cell.values = offsets.at(Util::Scale::divide(position, config.setup.resolution));
    return cell;
}

} // namespace Simulation::Worlds::Generators

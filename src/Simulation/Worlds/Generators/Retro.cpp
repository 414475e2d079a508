/*
 * Sums noise and waves in units of cells and multiplies the result by the cell's side at the end;
 * the configuration's seed plays no part, since retroNoise takes none.
 */
#include "Simulation/Worlds/Generators/Retro.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Random.h"
#include "Util/Scale.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Retro::Retro() { Util::reseedRandomEngine(13); }

Generator::WaterFormat Retro::waterCell(const Config::Root& config, glm::ivec2 position) {
    constexpr double pi = 3.14159265;
    const double factor = Util::Scale::multiplyF(glm::vec2(1.0f), config.setup.resolution).x;
    const double cx = position.x / factor;
    // Counted from the far edge, so y = 0 gives the largest cy, and the rolling term, multiplied
    // by cy below, fades out towards the last row.
    const double cy = (config.setup.dimensions.y - position.y) / factor;
    const double cellsWide = Util::Scale::divide(config.setup.dimensions, config.setup.resolution).x;
    const double rolling = (3.0 * retroNoise(cx / 15.0, cy / 15.0) + 6.0 * retroNoise(cx / 45.0, cy / 45.0)) * 4.0 *
                           cy / cellsWide;
    const double bumps = 0.25 * retroNoise(cx / 1.5, cy / 1.5);
    // Both run 2.5 periods over a map's width.
    const double waves = std::sin(static_cast<float>(5.0 * pi * cy / cellsWide)) +
                         std::sin(static_cast<float>(5.0 * pi * cx / cellsWide));
    return landCell(static_cast<float>(factor * (rolling + bumps + waves + 5.0)));
}

} // namespace Simulation::Worlds::Generators

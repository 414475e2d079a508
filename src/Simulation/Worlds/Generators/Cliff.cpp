#include "Simulation/Worlds/Generators/Cliff.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/SlopeHills.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <bit>
#include <cmath>

namespace Simulation::Worlds::Generators {

namespace {

// How far across the map a position lies, bent by the large noise.
double across(const MapPoint& p) { return p.rx + 0.1 * p.rx * p.noise(1200.5, 4); }

// Every deeper rock layer of the cliff's columns.
constexpr std::uint32_t cliffRockLayers = 0xC420C820u;

} // namespace

Generator::WaterFormat Cliff::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    float hills = slopeHills(p);
    if (across(p) > 0.5)
        hills = static_cast<float>(hills + 2000.0 * p.s);
    return landCell(static_cast<float>(hills + 250.0 * p.s));
}

// The rock changes a little before the cliff, so its foot is already hard.
Generator::RockPropertiesFormat Cliff::rockPropertiesCell(const Config::Root& config, glm::ivec2 position,
                                                          const WaterFormat&) {
    const MapPoint p(config, position.x, position.y);
    RockPropertiesFormat cell;
    const bool hard = across(p) > 0.48;
    namespace Rock = Data::Layers::Layout::Rock;
    cell.values[Rock::dirtDepth.element] = hard ? 0.0f : 200.0f;
    cell.values[Rock::rockType.element] = hard ? 2.0f : 1.0f;
    cell.values[Rock::rockDepth.element] = hard ? 128.0f : bottomlessRockDepth;
    for (int i = 0; i < 4; ++i)
        cell.values[std::size_t(Rock::packedLayers.element + i)] = std::bit_cast<float>(cliffRockLayers);
    return cell;
}

} // namespace Simulation::Worlds::Generators

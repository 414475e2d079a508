#pragma once

#include "Simulation/Export/Minecraft/BuildParameters.h"
#include "Util/Serialisation/Buffer.h"

#include <vector>

namespace Simulation::Export::Minecraft {

class Region;

// The level of a world height: heights above 0 scale by the blocks per cell,
// depths by a third of that, from sea level; held to 0 to top.
float blockLevel(float height, const BuildParameters& parameters);
// A run of block levels in a column; -1 at both ends where there is none.
struct Range {
    int from = -1;
    int to = -1;
    bool set() const { return from != -1 && to != -1; }
};
// The levels of a column's water, from the sample and its ground level.
Range waterRange(const Rasteriser::Sample& sample, float level, const BuildParameters& parameters);
// A level 16 above the highest surface of the snapshot.
int autoHeightLimit(const WorldData& worldData, const BuildParameters& parameters);
// The theme's definition of one of the game's biomes by its id; ExportFailed
// "biome definition {key} missing" when the theme lacks it.
const BiomeDefinition& biomeDefinition(int biome, const BuildParameters& parameters);

// The water-top grid of a region build: one level per column from −4 to 515
// on both axes, −1 where there is no water.
class WaterTops {
public:
    static constexpr int margin = 4;
    static constexpr int side = 520;
    WaterTops() : levels(size_t(side) * side, -1) {}
    int& at(int x, int z) { return levels[size_t(x + margin) * side + size_t(z + margin)]; }
    int at(int x, int z) const { return levels[size_t(x + margin) * side + size_t(z + margin)]; }

private:
    std::vector<int> levels;
};

// Water lower than a neighbour's top is raised to it, so water surfaces
// don't end in steps at the edge of a lake.
void levelWater(Region& region, const WaterTops& tops, int32_t waterId);

// The region file of region (rx, rz). ExportFailed for a biome or plant the
// theme lacks.
Util::Serialisation::Buffer buildRegion(int rx, int rz, const BuildParameters& parameters);

} // namespace Simulation::Export::Minecraft

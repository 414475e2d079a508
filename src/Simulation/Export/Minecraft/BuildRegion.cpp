#include "Simulation/Export/Minecraft/BuildRegion.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/Minecraft/BiomeKeys.h"
#include "Simulation/Export/Minecraft/BlockKinds.h"
#include "Simulation/Export/Minecraft/ChunkBiomeMap.h"
#include "Simulation/Export/Minecraft/ChunkOrder.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Simulation/Export/Minecraft/StripWrites.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <string_view>

namespace Simulation::Export::Minecraft {

namespace {

// Blocks a layer of snow cannot lie on: it lies on solid ground (and on
// leaves), not on water, on a cactus or on the small plants, whatever states
// the theme gives them.
constexpr std::array<std::string_view, 11> noSnowOn{
    "minecraft:water", "minecraft:cactus",    "minecraft:grass",     "minecraft:short_grass",
    "minecraft:tall_grass", "minecraft:fern", "minecraft:large_fern", "minecraft:dandelion",
    "minecraft:poppy",     "minecraft:dead_bush", "minecraft:snow"};

struct BlockIds {
    explicit BlockIds(const BlockRegistry& registry)
        : air(id(registry, "minecraft:air")), water(id(registry, "minecraft:water")),
          snowBlock(id(registry, "minecraft:snow_block")), snow(id(registry, "minecraft:snow")),
          grassBlock(id(registry, "minecraft:grass_block")), sand(id(registry, "minecraft:sand")),
          dirt(id(registry, "minecraft:dirt")), deepslate(id(registry, "minecraft:deepslate")),
          sandstone(id(registry, "minecraft:sandstone")), bedrock(id(registry, "minecraft:bedrock")) {
        for (int32_t i = 0; i < registry.size(); ++i)
            if (std::find(noSnowOn.begin(), noSnowOn.end(), registry.getState(i).name) != noSnowOn.end())
                notUnderSnow.push_back(i);
    }
    static int32_t id(const BlockRegistry& registry, const char* name) { return registry.getId(BlockState(name)); }
    int32_t air, water, snowBlock, snow, grassBlock, sand, dirt, deepslate, sandstone, bedrock;
    std::vector<int32_t> notUnderSnow;
};

// The column-seeded draws: a fresh seed for nearly every column, so a
// generator with a small state (splitmix64) rather than a Mersenne Twister,
// whose 624-word reseeding would cost a quarter of the export.
class ColumnRandom {
public:
    void seed(uint32_t value) { state = value; }
    uint32_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    // Uniform in [0, 1): the upper 24 bits of a draw.
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint64_t state = 0;
};

struct PlantSpot {
    int plantId;
    glm::ivec3 origin;
};

// Everything one region build collects besides its blocks.
struct RegionWork {
    explicit RegionWork(int rx, int rz)
        : soil(uint32_t(rx) * 2654435761u ^ uint32_t(rz) * 40503u ^ 0x9e3779b9u) {}
    WaterTops waterTops;
    std::vector<PlantSpot> trees;
    std::vector<PlantSpot> shrubs;
    std::vector<glm::ivec2> snowColumns;
    ChunkBiomeMap chunkBiomes;
    // Biome choice, tree jitter and chance, shrub chance.
    ColumnRandom local;
    // The strata's soil and grass draws and the pick among a plant's
    // variants: the region's own generator, so workers share no state and a
    // region comes out the same whichever worker builds it.
    std::mt19937 soil;
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};
    int biome = 15;
    // The theme's definitions of the game's biomes as first used: looked up
    // by name for every column, they cost more than the column's strata.
    std::array<const BiomeDefinition*, 16> definitions{};
};

const BiomeDefinition& definitionOf(int biome, const BuildParameters& p, RegionWork& work) {
    if (biome < 0 || biome >= int(work.definitions.size()))
        return biomeDefinition(biome, p);
    const BiomeDefinition*& known = work.definitions[size_t(biome)];
    if (!known)
        known = &biomeDefinition(biome, p);
    return *known;
}

Range snowRange(const Rasteriser::Sample& s, float level, const BuildParameters& p) {
    Range snow;
    if (s.iceThickness >= 1.0f) {
        snow.from = std::clamp(int(level) + 1, -1, p.top);
        snow.to = std::max(std::clamp(int(s.iceThickness * p.scale + level), -1, p.top), snow.from);
    }
    return snow;
}

int chooseBiome(const Rasteriser::Sample& s, glm::ivec2 global, RegionWork& work) {
    work.local.seed(uint32_t(global.y) * 299u + uint32_t(global.x) * 117u);
    const float r = work.local.unit();
    float sum = 0.0f;
    for (const Rasteriser::BiomeWeight& entry : s.biomes) {
        sum += entry.weight;
        if (sum > r)
            return entry.id;
    }
    return work.biome;
}

const PlantChoice* firstAbove(const std::vector<PlantChoice>& choices, float r) {
    for (const PlantChoice& choice : choices)
        if (choice.probability > r)
            return &choice;
    return nullptr;
}

// A plant stands inside the map only when every block it may stamp does: the
// columns beyond the map's edge hold nothing of the world.
bool plantFits(int plantId, glm::ivec2 global, const BuildParameters& p) {
    const int reach = p.plants.plantReach(plantId);
    const glm::ivec2 cell = global + p.extent / 2;
    return p.rasteriser->contains(cell - reach) && p.rasteriser->contains(cell + reach);
}

// Whether the column's strata put a block at its land's level: a layer
// there that the strata pass cannot drop (it drops soil thinner than a
// block at random).
bool hasGround(const Rasteriser::Sample& s) {
    for (const Rasteriser::RockLayer& layer : s.layers)
        if (layer.bottom <= s.landHeight && (layer.type != 0 || layer.thickness >= 1.0f))
            return true;
    return false;
}

// A tree stands on the top block of its trunk's own column, as that column
// is built: only where the column has ground and nothing over it (no water,
// no ice). The world's smooth height between cells would lift a trunk off
// ground the blocks step down from, or sink it into a lake's shore.
void addTree(glm::ivec2 local, glm::ivec2 global, const BiomeDefinition& def, const BuildParameters& p,
             RegionWork& work) {
    work.local.seed(uint32_t(global.y) * 307u + uint32_t(global.x) * 257u);
    const int d1 = int(work.local.next() % 3u) - 1;
    const int d2 = int(work.local.next() % 3u) - 1;
    const PlantChoice* choice = firstAbove(def.trees, work.local.unit());
    const glm::ivec2 trunk = global + glm::ivec2(d2, d1);
    const glm::ivec2 cell = trunk + p.extent / 2;
    if (!choice || !p.rasteriser->contains(cell) || !plantFits(choice->plantId, trunk, p))
        return;
    const Rasteriser::Sample s = p.rasteriser->sample(cell);
    const float level = blockLevel(s.landHeight, p);
    if (!hasGround(s) || waterRange(s, level, p).set() || snowRange(s, level, p).set())
        return;
    work.trees.push_back({choice->plantId, {local.x + d2, int(level) + 1, local.y + d1}});
}

int32_t strataBlock(int type, bool sandy, const BlockIds& ids) {
    switch (type) {
    case 0: return sandy ? ids.sand : ids.dirt;
    case 1: return ids.deepslate;
    case 2: return ids.sandstone;
    default: return ids.dirt;
    }
}

void placeColumn(StripWrites& writes, glm::ivec2 column, const Rasteriser::Sample& s, float level, float grassChance,
                 Range water, Range snow, const BuildParameters& p, const BlockIds& ids, RegionWork& work) {
    const bool sandy = s.landHeight <= 2.0f;
    float remaining = s.landHeight;
    int top = int(level);
    bool soilPlaced = false;
    bool grassAllowed = false;
    for (const Rasteriser::RockLayer& layer : s.layers) {
        if (layer.bottom > remaining)
            continue;
        remaining -= layer.thickness;
        if (layer.type == 0) {
            if (work.unit(work.soil) > layer.thickness)
                continue; // thin soil is dropped at random
            soilPlaced = true;
            if (grassChance > work.unit(work.soil) && !sandy)
                grassAllowed = true;
        }
        const int lower = std::min(int(blockLevel(layer.bottom, p)), top);
        writes.add(column, lower, top, strataBlock(layer.type, sandy, ids));
        top = lower - 1;
    }
    if (soilPlaced && grassAllowed && int(level) != -1)
        writes.add(column, int(level), int(level), ids.grassBlock);
    if (water.set()) {
        writes.add(column, water.from, water.to, ids.water);
        work.waterTops.at(column.x, column.y) = water.to;
    }
    if (snow.set())
        writes.add(column, snow.from, snow.to, ids.snowBlock);
    writes.add(column, 0, 0, ids.bedrock);
}

void buildColumn(StripWrites& writes, glm::ivec2 local, glm::ivec2 region2,
                 const BuildParameters& p, const BlockIds& ids, RegionWork& work) {
    const glm::ivec2 global = region2 * Region::columnsPerSide + local;
    // The output is centred on block column (0, 0).
    const glm::ivec2 cell = global + p.extent / 2;
    if (!p.rasteriser->contains(cell))
        return;
    const Rasteriser::Sample s = p.rasteriser->sample(cell);
    const float level = blockLevel(s.landHeight, p);
    const Range water = waterRange(s, level, p);
    const Range snow = snowRange(s, level, p);
    if (s.snow)
        work.snowColumns.push_back(local);
    float grassChance = std::max(s.coverB, s.coverA);
    if (grassesOver(s.biomes[0].id))
        grassChance = 1.0f;

    work.biome = chooseBiome(s, global, work);
    const BiomeDefinition& def = definitionOf(work.biome, p, work);
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < Region::columnsPerSide &&
                        local.y < Region::columnsPerSide;
    // The chunk takes its corner column's biome, the first of its columns
    // built; a chunk at the world's edge whose corner lies outside takes its
    // first column inside.
    if (inside)
        work.chunkBiomes.set(local, def);
    if (!s.snow) {
        const PlantChoice* shrub = firstAbove(def.shrubs, work.local.unit());
        if (shrub && s.waterDepth <= 0.0f && plantFits(shrub->plantId, global, p))
            work.shrubs.push_back({shrub->plantId, {local.x, int(blockLevel(s.landHeight, p)) + 1, local.y}});
    }
    // No tree grows in ice: the snow blocks of a glacier stand over its land.
    if (global.x % 5 == 0 && global.y % 5 == 0)
        addTree(local, global, def, p, work);
    if (inside)
        placeColumn(writes, local, s, level, grassChance, water, snow, p, ids, work);
}

// A chunk at a time, as the block runs are written.
void coverWithSnow(Region& region, std::vector<glm::ivec2> columns, const BlockIds& ids) {
    std::erase_if(columns, [](glm::ivec2 c) {
        return c.x < 0 || c.y < 0 || c.x >= Region::columnsPerSide || c.y >= Region::columnsPerSide;
    });
    std::vector<glm::ivec2> sorted;
    sortByChunk(columns, sorted, Region::chunkCount,
                [](glm::ivec2 c) { return size_t(c.y / 16 * Region::chunksPerSide + c.x / 16); });
    for (const glm::ivec2& column : sorted)
        region.replaceLowest(column, ids.air, ids.snow, ids.notUnderSnow);
}

// Chunks past the world's edge hold only air but still need a biome: the
// one of the nearest chunk of the world. The world covers a rectangle of the
// region's chunks, so the nearest is the chunk clamped into it.
void setChunkBiomes(Region& region, const ChunkBiomeMap& biomes) {
    glm::ivec2 low(Region::chunksPerSide), high(-1);
    for (int cx = 0; cx < Region::chunksPerSide; ++cx)
        for (int cz = 0; cz < Region::chunksPerSide; ++cz)
            if (biomes.find({16 * cx, 16 * cz})) {
                low = glm::min(low, glm::ivec2(cx, cz));
                high = glm::max(high, glm::ivec2(cx, cz));
            }
    for (int cx = 0; cx < Region::chunksPerSide; ++cx)
        for (int cz = 0; cz < Region::chunksPerSide; ++cz) {
            glm::ivec2 from(cx, cz);
            if (!biomes.find(16 * from) && high.x >= 0)
                from = glm::clamp(from, low, high);
            region.chunkAt(cx, cz).setBiome(biomes.get(16 * from).minecraftName);
        }
}

} // namespace

// Water where the world holds water, up to its surface's level. Ground below
// height 0 is not sea by itself: the world keeps dry basins and valley floors
// there, and they stay dry. Its water starts a block above the ground and
// ends at its surface's level, depths below 0 squeezed as the land is, so a
// sea reaching height 0 meets sea level. Water too thin for a block of its
// own above the ground (squeezed, the sea's shallow edge is) takes the
// ground's top block instead, level with the sea around it: a wet cell never
// exports dry.
Range waterRange(const Rasteriser::Sample& s, float level, const BuildParameters& p) {
    Range water;
    if (s.waterDepth > 0.0f && level < float(p.top)) {
        water.from = int(level);
        water.to = int(std::clamp(s.waterDepth * p.scale + level, level, float(p.top)));
        if (s.landHeight < 0.0f) {
            water.to = std::max(int(blockLevel(s.landHeight + s.waterDepth, p)), int(level));
            water.from = std::min(int(level + 1.0f), water.to);
        }
    }
    water.from = std::clamp(water.from, -1, p.top);
    water.to = std::clamp(water.to, -1, p.top);
    return water;
}

float blockLevel(float height, const BuildParameters& parameters) {
    const float v = height > 0.0f ? height * parameters.scale : height * parameters.scale / 3.0f;
    return std::clamp(v + float(parameters.seaLevel), 0.0f, float(parameters.top));
}

int autoHeightLimit(const WorldData& worldData, const BuildParameters& parameters) {
    float highest = std::numeric_limits<float>::lowest();
    const auto* heights = worldData.heights.data();
    const size_t count = size_t(std::max(worldData.heights.size.x, 0)) * size_t(std::max(worldData.heights.size.y, 0));
    for (size_t i = 0; heights && i < count; ++i)
        highest = std::max(highest, heights[i].values[Data::Layers::Layout::Water::surfaceHeight.element]);
    return int(blockLevel(highest, parameters) + 16.0f);
}

const BiomeDefinition& biomeDefinition(int biome, const BuildParameters& parameters) {
    return parameters.plants.biomeDefinition(std::string(themeKeyOf(biome)));
}

void levelWater(Region& region, const WaterTops& tops, int32_t waterId) {
    for (int x = 0; x < Region::columnsPerSide; ++x) {
        for (int z = 0; z < Region::columnsPerSide; ++z) {
            const int a = tops.at(x, z);
            if (a == -1)
                continue;
            const int m = std::max({-1, tops.at(x - 1, z), tops.at(x + 1, z), tops.at(x, z - 1), tops.at(x, z + 1)});
            if (a < m)
                region.setBlocks({x, z}, a, m, waterId);
        }
    }
}

Util::Serialisation::Buffer buildRegion(int rx, int rz, const BuildParameters& parameters) {
    Region region(parameters.registry, {rx, rz}, parameters.top);
    region.setScale(parameters.scale, parameters.extent);
    const BlockIds ids(parameters.registry);
    RegionWork work(rx, rz);
    constexpr int margin = WaterTops::margin;
    StripWrites writes;
    for (int x = -margin; x < Region::columnsPerSide + margin; ++x) {
        for (int z = -margin; z < Region::columnsPerSide + margin; ++z)
            buildColumn(writes, {x, z}, {rx, rz}, parameters, ids, work);
        if (x % 16 == 15)
            writes.flush(region);
    }
    writes.flush(region);

    levelWater(region, work.waterTops, ids.water);
    for (const PlantSpot& shrub : work.shrubs)
        parameters.plants.placePlant(region, shrub.plantId, shrub.origin, work.soil);
    for (const PlantSpot& tree : work.trees)
        parameters.plants.placePlant(region, tree.plantId, tree.origin, work.soil);
    coverWithSnow(region, work.snowColumns, ids);
    setChunkBiomes(region, work.chunkBiomes);
    const BlockKinds kinds(parameters.registry);
    for (Chunk& chunk : region.chunks)
        chunk.heightmaps = Heightmaps::measure(chunk, kinds);
    return region.write();
}

} // namespace Simulation::Export::Minecraft

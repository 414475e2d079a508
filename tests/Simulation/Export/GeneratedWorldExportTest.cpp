// Worlds made by the game's own generators, stepped as the game steps them,
// then exported and read back by outside readers: what the exports hold must
// be what the world holds (no water on dry land, no snow where none lies, the
// land where it is).
#include "Minecraft/ExportedBlocks.h"
#include "Minecraft/MinecraftSupport.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Heightmap/Exporter.h"
#include "Simulation/Export/Heightmap/Options.h"
#include "Simulation/Export/Minecraft/BuildParameters.h"
#include "Simulation/Export/Minecraft/BuildRegion.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "Simulation/Export/Rasteriser.h"
#include "Simulation/Export/WorldData.h"
#include "Simulation/Worlds/GeneratedWorld.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Support/ToolRun.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <glm/common.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

namespace {

namespace Layout = Simulation::Data::Layers::Layout;
using Simulation::Export::ExportContext;
using Simulation::Export::Rasteriser;
using Simulation::Export::WorldData;

constexpr glm::ivec2 worldSize{128, 128};
// Blocks across the export: eight a world cell, centred on the origin.
constexpr int exportSize = 1024;
constexpr int heightLimit = 400;

struct GeologyCase {
    const char* generator;
    int geology;
};

// Every geology mode, on land with sea, hills and (on the slope) ice.
const GeologyCase geologyCases[] = {{"islands", 0}, {"slope", 1}, {"slope3", 2}};

class GeneratedWorldExportTest : public GLTest {
protected:
    GeneratedWorldExportTest()
        : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    std::unique_ptr<Simulation::Worlds::World> makeWorld(const GeologyCase& c) {
        return GeneratedWorldSupport::makeGeneratedWorld(*settings, {c.generator, c.geology}, worldSize);
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

// What the world holds around a data cell: dry everywhere near it, snow or
// ice anywhere near it.
struct Surroundings {
    bool dry = true;
    bool snowy = false;
};

Surroundings around(const WorldData& data, glm::ivec2 cell) {
    Surroundings found;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec2 p = glm::clamp(cell + glm::ivec2(dx, dy), glm::ivec2(0), data.dimensions - 1);
            const auto& heights = data.heights.at(p).values;
            const auto& ice = data.ice.at(p).values;
            found.dry &= heights[Layout::Water::waterDepth.element] <= Layout::Water::dryDepth;
            found.snowy |= ice[Layout::Ice::thickness.element] > 0.0f ||
                           ice[Layout::Ice::snowCover.element] > 0.0f;
        }
    return found;
}

std::string columnsJson(const WorldData& data, const Rasteriser& rasteriser, int& dryColumns) {
    Simulation::Export::Minecraft::BuildParameters parameters;
    parameters.scale = float(exportSize) / float(data.size.x);
    parameters.top = heightLimit / 16 * 16 + 15;
    std::ostringstream out;
    out << R"({"regions": [], "blocks": [], "sectionCount": 0, "levelName": "Generated", "topY": )"
        << parameters.top - 64 << R"(, "columns": [)";
    bool first = true;
    for (int y = 6; y < data.dimensions.y - 1; y += 9)
        for (int x = 6; x < data.dimensions.x - 1; x += 9) {
            const Surroundings near = around(data, {x, y});
            // Below the sea as above it: dry where the world is dry.
            const bool dry = near.dry;
            dryColumns += dry ? 1 : 0;
            const int perCell = exportSize / worldSize.x;
            const glm::ivec2 column = glm::ivec2(x, y) * perCell + perCell / 2;
            const float land = rasteriser.sample(column).landHeight;
            const int level = int(Simulation::Export::Minecraft::blockLevel(land, parameters));
            const glm::ivec2 block = column - exportSize / 2;
            out << (first ? "\n" : ",\n") << R"({"x": )" << block.x << R"(, "z": )" << block.y
                << R"(, "land": )" << level - 64 << R"(, "dry": )" << (dry ? "true" : "false")
                << R"(, "snow": )" << (near.snowy ? "true" : "false") << "}";
            first = false;
        }
    out << "]}\n";
    return out.str();
}

TEST_F(GeneratedWorldExportTest, MinecraftExportsHoldTheWorldsWaterSnowAndLand) {
    for (const GeologyCase& c : geologyCases) {
        SCOPED_TRACE(std::string(c.generator) + " geology " + std::to_string(c.geology));
        auto world = makeWorld(c);
        WorldData data = WorldData::create(*world);
        world.reset();

        Simulation::Export::Minecraft::Options options;
        TempFolder out;
        options.folder = out.path().string();
        options.worldName = "Generated";
        options.size = exportSize;
        options.heightLimit = heightLimit;
        options.theme = "default";
        const Rasteriser rasteriser(data, {exportSize, exportSize}, {0.0f, 0.0f});
        int dryColumns = 0;
        const std::string expected = columnsJson(data, rasteriser, dryColumns);
        ASSERT_GT(dryColumns, 10) << "the world has dry land to look at";

        ExportContext context(std::move(data), &options);
        // A default-geology world exports whole: no rock column it cannot read.
        ASSERT_NO_THROW(Simulation::Export::Minecraft::Exporter().exportWorld(context));
        const std::filesystem::path folder = out.path() / "Generated";
        ASSERT_TRUE(std::filesystem::exists(folder / "level.dat"));
        std::ofstream(folder / "expected.json") << expected;

        if (const std::string missing = MinecraftSupport::missingReaders(); !missing.empty())
            GTEST_SKIP() << missing;
        const auto outcome = MinecraftSupport::runNode(*MinecraftSupport::findNode(),
                                                       MinecraftSupport::readersFolder() / "check-export.js",
                                                       {folder.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
    }
}

// A world grown for some hundred steps holds dry basins and valley floors
// below height 0 beside its lakes and rivers. Every exported column, below 0
// as above it, holds water only where a corner of the world's cells around it
// holds water.
TEST_F(GeneratedWorldExportTest, WaterIsExportedOnlyWhereTheWorldHoldsWater) {
    constexpr glm::ivec2 size{64, 64};
    constexpr int blocksPerCell = 2;
    auto world = GeneratedWorldSupport::makeGeneratedWorld(*settings, {"islands", 0}, size, 300);
    WorldData data = WorldData::create(*world);
    world.reset();
    WorldData kept = data;
    const auto wet = [&](glm::ivec2 point) {
        const auto& heights = kept.heights.at(glm::clamp(point, glm::ivec2(0), kept.dimensions - 1)).values;
        return heights[Layout::Water::waterDepth.element] > 0.0f ||
               Layout::Water::standingDepth(heights[Layout::Water::surfaceHeight.element],
                                            heights[Layout::Water::landHeight.element]) > 0.0f;
    };

    Simulation::Export::Minecraft::Options options;
    TempFolder out;
    options.folder = out.path().string();
    options.worldName = "Grown";
    options.size = size.x * blocksPerCell;
    options.heightLimit = heightLimit;
    options.theme = "default";
    const Rasteriser rasteriser(kept, {options.size, options.size}, {0.0f, 0.0f});
    ExportContext context(std::move(data), &options);
    Simulation::Export::Minecraft::Exporter().exportWorld(context);
    const ExportedBlocksSupport::ExportedBlocks blocks(out.path() / "Grown");

    int dryColumns = 0, dryBelowZero = 0;
    for (int y = 0; y < options.size; ++y)
        for (int x = 0; x < options.size; ++x) {
            const glm::ivec2 cell = glm::ivec2(x, y) / blocksPerCell;
            bool near = false;
            for (int dy = -1; dy <= 2; ++dy)
                for (int dx = -1; dx <= 2; ++dx)
                    near |= wet(cell + glm::ivec2(dx, dy));
            if (near)
                continue;
            ++dryColumns;
            dryBelowZero += rasteriser.sample({x, y}).landHeight < 0.0f ? 1 : 0;
            const glm::ivec2 column = glm::ivec2(x, y) - options.size / 2;
            int water = -1;
            for (int level = 0; level <= blocks.top() && water < 0; ++level)
                if (blocks.nameAt(column, level) == "minecraft:water")
                    water = level;
            EXPECT_EQ(water, -1) << "column " << x << "," << y << " is dry in the world";
        }
    EXPECT_GT(dryColumns, 100);
    EXPECT_GT(dryBelowZero, 20) << "the world has dry ground below height 0 to look at";
}

// The sea of a grown world stands a few units below height 0, where depths
// are squeezed three to one into blocks: over its shallow edge the water is
// thinner than a block. Every column the exporter samples as wet still holds
// at least one block of water, at whatever scale and depth.
TEST_F(GeneratedWorldExportTest, EveryWetColumnHoldsWater) {
    constexpr glm::ivec2 size{64, 64};
    auto world = GeneratedWorldSupport::makeGeneratedWorld(*settings, {"islands", 0}, size, 300);
    WorldData grown = WorldData::create(*world);
    world.reset();
    for (const int blocksPerCell : {1, 2}) {
        SCOPED_TRACE(std::to_string(blocksPerCell) + " blocks a cell");
        Simulation::Export::Minecraft::Options options;
        TempFolder out;
        options.folder = out.path().string();
        options.worldName = "Grown";
        options.size = size.x * blocksPerCell;
        options.heightLimit = heightLimit;
        options.theme = "default";
        // The rasteriser keeps a reference: the export takes a copy.
        const Rasteriser rasteriser(grown, {options.size, options.size}, {0.0f, 0.0f});
        WorldData data = grown;
        ExportContext context(std::move(data), &options);
        Simulation::Export::Minecraft::Exporter().exportWorld(context);
        const ExportedBlocksSupport::ExportedBlocks blocks(out.path() / "Grown");

        int wet = 0, thin = 0, dry = 0;
        for (int y = 0; y < options.size; ++y)
            for (int x = 0; x < options.size; ++x) {
                const Rasteriser::Sample sample = rasteriser.sample({x, y});
                if (sample.waterDepth <= 0.0f)
                    continue;
                ++wet;
                thin += sample.landHeight < 0.0f && sample.waterDepth < 3.0f ? 1 : 0;
                const glm::ivec2 column = glm::ivec2(x, y) - options.size / 2;
                bool water = false;
                for (int level = 0; level <= blocks.top() && !water; ++level)
                    water = blocks.nameAt(column, level) == "minecraft:water";
                if (!water && ++dry <= 5)
                    ADD_FAILURE() << "column " << x << "," << y << " holds " << sample.waterDepth
                                  << " of water over land at " << sample.landHeight << " but exports dry";
            }
        std::fprintf(stderr, "%d blocks a cell: %d wet columns, %d thin over the sea floor, %d dry\n", blocksPerCell,
                     wet, thin, dry);
        EXPECT_EQ(dry, 0);
        EXPECT_GT(thin, 20) << "the world has thin water over the sea floor to look at";
    }
}

// The pixels ImageMagick reads: "x,y: (r,g,b)" lines of its text form.
std::map<std::pair<int, int>, int> pixelsOf(const std::string& text) {
    std::map<std::pair<int, int>, int> pixels;
    const std::regex line(R"((\d+),(\d+): \((\d+),(\d+),(\d+)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        pixels[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = std::stoi((*it)[3]);
    return pixels;
}

TEST_F(GeneratedWorldExportTest, HeightMapsHoldTheLandHeight) {
    for (const GeologyCase& c : geologyCases) {
        SCOPED_TRACE(std::string(c.generator) + " geology " + std::to_string(c.geology));
        auto world = makeWorld(c);
        WorldData data = WorldData::create(*world);
        world.reset();
        const WorldData kept = data;

        Simulation::Export::Heightmap::Options options;
        TempFolder out;
        options.folder = out.path().string();
        options.width = options.height = worldSize.x;
        ExportContext context(std::move(data), &options);
        Simulation::Export::Heightmap::Exporter().exportWorld(context);

        const auto text =
            ToolRun::run({"convert", (out.path() / options.filename).string(), "-depth", "16", "txt:-"});
        ASSERT_EQ(text.status, 0) << text.output;
        const auto pixels = pixelsOf(text.output);
        ASSERT_EQ(pixels.size(), std::size_t(worldSize.x * worldSize.y));
        // A pixel's height lies between the lowest and highest land of the
        // cells around it: the land, not the water or its drawn surface.
        for (int y = 1; y < worldSize.y - 1; y += 7)
            for (int x = 1; x < worldSize.x - 1; x += 7) {
                float low = 1e30f, high = -1e30f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const float land =
                            kept.heights.at({x + dx, y + dy}).values[Layout::Water::landHeight.element];
                        low = std::min(low, land);
                        high = std::max(high, land);
                    }
                const int found = pixels.at({x, y});
                EXPECT_GE(found, Simulation::Export::Heightmap::pixelValue(low, options) - 1) << x << "," << y;
                EXPECT_LE(found, Simulation::Export::Heightmap::pixelValue(high, options) + 1) << x << "," << y;
            }
    }
}

} // namespace

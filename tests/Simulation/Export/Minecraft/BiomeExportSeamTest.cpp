// The biome pass's ids read by the Minecraft export: the pass runs on
// hand-made climates, its biome rows become the snapshot's biome cells, the
// world is exported with the default theme and read back by the independent
// readers. What each climate's biome becomes is said here by the climate, so
// renumbering either the pass's biomes or the export's key table alone shows.
#include "Simulation/Data/ClimateWorld.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "ExportWorlds.h"
#include "MinecraftSupport.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

using namespace ClimateWorldSupport;
using namespace Simulation::Export::Minecraft;
namespace Layout = Simulation::Data::Layers::Layout;

class BiomeExportSeam : public GLTest {};

// Empty where either will do: trees too rare to count on, grass as the
// climate's rainfall has it.
struct Becomes {
    Climate climate;
    const char* minecraftBiome;
    std::optional<bool> logs;
    std::optional<bool> grass;
};

const char* json(std::optional<bool> value) { return value ? (*value ? "true" : "false") : "null"; }

TEST_F(BiomeExportSeam, EachClimatesBiomeExportsAsItsMinecraftBiomeAndTrees) {
    // The biomes the theme has no key of its own for take the nearest key it
    // has: the cold ones its cold forest, the waters its open wetland, the
    // bare and burnt ground its desert.
    const std::vector<Becomes> cases{
        {{"hot and wet: jungle", 26.0f, 2200.0f}, "minecraft:jungle", true, true},
        {{"cold: tundra", -15.0f, 300.0f}, "minecraft:taiga", std::nullopt, false},
        {{"hot and dry: desert scrub", 26.0f, 100.0f}, "minecraft:desert", false, std::nullopt},
        // Its cells grass over no more than the cold lets them, and no tree
        // stands in its ice.
        {{"ice: glacier", -15.0f, 300.0f, 0, 0, true}, "minecraft:taiga", false, false},
        {{"mild and wet: temperate forest", 12.0f, 1000.0f}, "minecraft:forest", true, true},
        {{"mild and dry: temperate grassland", 12.0f, 500.0f}, "minecraft:plains", std::nullopt, true},
        {{"cool and wet: boreal forest", 0.0f, 800.0f}, "minecraft:taiga", true, true},
        {{"hot and middling: desert woodland", 26.0f, 800.0f}, "minecraft:savanna", std::nullopt, std::nullopt},
        {{"deep water: ocean", 15.0f, 800.0f, 10.0f}, "minecraft:swamp", false, std::nullopt},
        {{"lava: lava field", 26.0f, 2200.0f, 0, 5.0f}, "minecraft:desert", false, std::nullopt},
        {{.what = "steep high ridge: bare rock", .celsius = 8.0f, .millimetres = 1200.0f, .land = 700.0f,
          .slope = 0.7f},
         "minecraft:desert",
         false,
         std::nullopt},
    };
    constexpr glm::ivec2 size(96, 96); // a stripe of eight cells a case, 16 blocks a cell
    std::vector<Climate> stripes;
    for (const Becomes& each : cases)
        stripes.push_back(each.climate);
    ClimateWorld climates(size);
    writeClimateStripes(climates, stripes);
    climates.run("biome");

    // Flat dry land whose biome cells are the pass's, byte / 255 as the
    // snapshot of a running world reads them.
    // The glacier's stripe under its ice.
    auto snapshot = ExportWorlds::snapshot(size, [&](glm::ivec2 p) {
        ExportWorlds::Cell cell;
        cell.ice = stripes[std::size_t(p.x / 8) % stripes.size()].ice ? 1.5f : 0.0f;
        return cell;
    });
    for (int row = 0; row < 3; ++row) {
        const auto bytes = climates.readAs<std::array<std::uint8_t, 4>>("biome", unsigned(row));
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                for (int channel = 0; channel < 4; ++channel)
                    snapshot.biome.at({x, y}).values[std::size_t(4 * row + channel)] =
                        float(bytes.at({x, y})[std::size_t(channel)]) / 255.0f;
    }

    TempFolder folder;
    Options options;
    options.folder = folder.path().string();
    options.worldName = "Climates";
    options.size = 16 * size.x;
    options.theme = "default";
    Simulation::Export::ExportContext context(std::move(snapshot), &options);
    Exporter().exportWorld(context);

    // Four chunks down the middle of each stripe: stripe i's blocks run from
    // 128 i - 8 size.x in x.
    std::ostringstream expected;
    expected << R"({"chunks": [)";
    const char* separator = "";
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (int cz = -4; cz < 0; ++cz) {
            const int cx = (128 * int(i) + 48 - 8 * size.x) / 16;
            expected << separator << R"({"x": )" << cx << R"(, "z": )" << cz << R"(, "what": ")"
                     << cases[i].climate.what << R"(", "biome": ")" << cases[i].minecraftBiome << R"(", "logs": )"
                     << json(cases[i].logs) << R"(, "grass": )" << json(cases[i].grass) << "}";
            separator = ",\n";
        }
    expected << "]}\n";
    const auto world = folder.path() / "Climates";
    std::ofstream(world / "expected.json") << expected.str();

    if (const std::string missing = MinecraftSupport::missingReaders(); !missing.empty())
        GTEST_SKIP() << missing;
    const auto outcome = MinecraftSupport::runNode(*MinecraftSupport::findNode(),
                                                   MinecraftSupport::readersFolder() / "check-biomes.js",
                                                   {world.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace

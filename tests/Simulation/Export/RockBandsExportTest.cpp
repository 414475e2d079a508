// The rock a world holds, as its rock depths show it (the passes' reading of
// the packed rock words), is the rock its Minecraft export lays, band for
// band: the world generator's height bands, and the ground that set lava
// buries. A world made by the game's own generator, lava set by the lava
// store's own pass, exported by the exporter and read back block by block.
#include "Minecraft/ExportedBlocks.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Platform/Kit/gl/TextureBase.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Minecraft/BuildParameters.h"
#include "Simulation/Export/Minecraft/BuildRegion.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "Simulation/Export/WorldData.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace Simulation;
namespace Layout = Data::Layers::Layout;
using ExportedBlocksSupport::ExportedBlocks;

constexpr glm::ivec2 worldSize{64, 64};
// One block column a cell and a block a unit of height above the sea, so a
// band 200 high is 200 blocks.
constexpr int exportSize = 64;
constexpr int heightLimit = 700;
constexpr int levels = Graphics::Terrain::rockDepthLevels;

// The rock depths' materials (operations/rock_depths/texel.glsl): 1 + the
// rock type for rock, then dirt and lava.
constexpr int noMaterial = 0;
constexpr int dirtMaterial = 16;

// Land rising along x from below the sea through three bands of rock.
float rampHeight(glm::ivec2 position) { return -100.0f + 11.0f * float(position.x); }

class Ramp : public Worlds::Generators::Generator {
public:
    WaterFormat waterCell(const Worlds::Config::Root&, glm::ivec2 position) override {
        return Worlds::Generators::landCell(rampHeight(position));
    }
};

// Lava that has cooled where it lies, over a square in the middle.
bool underLava(glm::ivec2 cell) { return cell.x >= 24 && cell.x < 40 && cell.y >= 24 && cell.y < 40; }
constexpr float lavaDepth = 24.0f;

struct Case {
    const char* name;
    int geology;
    bool lava;
};

const Case cases[] = {
    {"height bands", 2, false},
    {"set lava over the height bands", 2, true},
    {"set lava over dirt on sandstone", 1, true},
};

// The blocks the export may lay for a material: its rock, and for the soil
// dirt, sand on low ground or grass on top.
bool laidFor(int material, const std::string& block) {
    if (material == dirtMaterial)
        return block == "minecraft:dirt" || block == "minecraft:sand" || block == "minecraft:grass_block";
    if (material == 1 + 1)
        return block == "minecraft:deepslate";
    if (material == 1 + 2)
        return block == "minecraft:sandstone";
    return false;
}

class RockBandsExportTest : public GLTest {
protected:
    RockBandsExportTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    std::unique_ptr<Worlds::World> makeWorld(const Case& c) {
        auto world = std::make_unique<Worlds::World>(*settings);
        Worlds::Config::Root config;
        config.setup.dimensions = worldSize;
        config.setup.resolution = 1;
        config.geology.geology = c.geology;
        Ramp().createWorld(*world, config);
        if (c.lava)
            layLava(*world);
        return world;
    }

    // The lava store's refresh after an edit runs its second step alone,
    // which sets lava without heat into rock on the land.
    static void layLava(Worlds::World& world) {
        const auto lava = world.updateService->findLayer("lava", world.resolution, {0, 0}).layer;
        ASSERT_TRUE(lava);
        Data::Array2D<Data::Layers::LavaFormat> cells(world.size, world.resolution);
        for (int y = 0; y < world.size.y; ++y)
            for (int x = 0; x < world.size.x; ++x) {
                auto& values = cells.at({x, y}).values;
                values[Layout::Lava::lavaHeight.element] = underLava({x, y}) ? lavaDepth : 0.0f;
                values[Layout::Lava::displayHeight.element] = -16.0f;
                values[Layout::Lava::temperature.element] = 0.0f;
            }
        lava->write(cells);
        world.updateService->invalidateStore("lava", 2);
        ASSERT_TRUE(world.updateService->getLayer("lava", world.resolution, {0, 0}, false).layer);
    }

    // The rock depths of the world as it is now: texels in (x, level, y)
    // order, x fastest.
    static std::vector<std::array<std::uint8_t, 4>> rockDepths(Worlds::World& world) {
        EXPECT_TRUE(Data::Operations::CalculateRockDepths::calculate(*world.updateService, world.resolution, true, 0));
        glFinish();
        const auto volume = world.findNamedLayer("rockDepths");
        std::vector<std::array<std::uint8_t, 4>> texels(std::size_t(world.size.x) * levels * std::size_t(world.size.y));
        if (volume)
            volume->getData(GL_RGBA, GL_UNSIGNED_BYTE, texels.data(), texels.size() * 4);
        return texels;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

TEST_F(RockBandsExportTest, ExportedColumnsLayTheRockTheWorldShows) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = makeWorld(c);
        Export::WorldData data = Export::WorldData::create(*world);
        const auto texels = rockDepths(*world);
        world.reset();
        const auto land = [&](glm::ivec2 cell) { return data.heights.at(cell).values[Layout::Water::landHeight.element]; };
        if (c.lava)
            ASSERT_NEAR(land({30, 30}), rampHeight({30, 30}) + lavaDepth, 0.01f) << "the lava has set";

        Export::Minecraft::Options options;
        TempFolder out;
        options.folder = out.path().string();
        options.worldName = "Strata";
        options.size = exportSize;
        options.heightLimit = heightLimit;
        options.theme = "default";
        Export::Minecraft::BuildParameters parameters;
        parameters.scale = float(exportSize) / float(worldSize.x);
        parameters.seaLevel = options.seaLevel;
        parameters.top = heightLimit / 16 * 16 + 15;
        std::vector<std::pair<glm::ivec2, float>> columns;
        for (int y : {10, 30})
            for (int x = 2; x < worldSize.x - 2; x += 3)
                columns.push_back({{x, y}, land({x, y})});
        Export::ExportContext context(std::move(data), &options);
        Export::Minecraft::Exporter().exportWorld(context);
        const ExportedBlocks blocks(out.path() / "Strata");

        std::set<int> materials;
        int checked = 0;
        for (const auto& [cell, surface] : columns) {
            // Output column (x, y) lies on the grid point of cell (x, y), so
            // its rock is that cell's; the export is centred on block (0, 0).
            const glm::ivec2 column = cell * (exportSize / worldSize.x) - exportSize / 2;
            for (int level = 0; level < levels; ++level) {
                const auto& texel = texels[(std::size_t(cell.y) * levels + std::size_t(level)) * worldSize.x +
                                           std::size_t(cell.x)];
                const int material = texel[0];
                const float middle = -1024.0f + (float(level) + 0.5f) * 16.0f;
                // The top block is grass or water's; bedrock and the squeezed
                // depths below the lowest block are not rock bands.
                const float block = Export::Minecraft::blockLevel(middle, parameters);
                if (material == noMaterial || middle > surface - 2.0f || block < 2.0f)
                    continue;
                materials.insert(material);
                ++checked;
                const int at = int(block);
                bool found = false;
                for (int near = at - 1; near <= at + 1; ++near)
                    found |= laidFor(material, blocks.nameAt(column, near));
                EXPECT_TRUE(found) << "cell " << cell.x << "," << cell.y << " height " << middle << ": the world shows "
                                   << material << ", the export has " << blocks.nameAt(column, at);
            }
        }
        EXPECT_GT(checked, 200);
        // Soil and both rocks, so a band lost on either side shows.
        EXPECT_EQ(materials, (std::set<int>{1 + 1, 1 + 2, dirtMaterial}));
    }
}

} // namespace

// A saved world made again: the save-based generator takes the new-world
// road, so the loaded world's layers hold what the record held.
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Simulation/Worlds/GeneratedWorld.h"
#include "Simulation/Worlds/World.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace Simulation::Worlds;
using Serialisation::Generator;

class LoadedWorldTest : public GLTest {
protected:
    LoadedWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

TEST_F(LoadedWorldTest, TheWorldHasTheRecordsSizeConfigurationAndCells) {
    const glm::ivec2 size{8, 6};
    Generator generator(SaveSupport::sampleRecord(size));
    const auto world = generator.createWorld(*settings);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->size, size);
    EXPECT_EQ(world->config.name, "Valley of Ash");
    EXPECT_EQ(world->config.setup.dimensions, size * 16);
    EXPECT_TRUE(world->missingStores().empty());

    // "additional" is never recomputed, so it still holds the saved cells.
    const auto layer = world->updateService->findLayer("additional", world->resolution, {0, 0}).layer;
    ASSERT_NE(layer, nullptr);
    const Simulation::Data::Array2D<std::array<unsigned, 4>> row(layer->readRow(0));
    const Config::Root config;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const auto saved = generator.additionalCell(config, glm::ivec2(x, y) * 16).values;
            EXPECT_EQ(row.at({x, y}), (std::array<unsigned, 4>{saved[0], saved[1], saved[2], saved[3]}))
                << x << "," << y;
        }
}

// The lava layer's sixteen channels, cell by cell, as the world holds them now.
std::vector<float> lavaOf(World& world) {
    const auto layer = world.updateService->findLayer("lava", world.resolution, {0, 0}).layer;
    EXPECT_NE(layer, nullptr);
    std::vector<float> cells;
    if (!layer)
        return cells;
    std::vector<Simulation::Data::Array2D<std::array<float, 4>>> rows;
    for (unsigned row = 0; row < layer->rowCount(); ++row)
        rows.emplace_back(layer->readRow(row));
    for (int y = 0; y < world.size.y; ++y)
        for (int x = 0; x < world.size.x; ++x)
            for (const auto& row : rows)
                for (float value : row.at({x, y}))
                    cells.push_back(value);
    return cells;
}

// Lava poured into a world is in the save, and the loaded world holds the
// same lava, still flowing; a save without lava (as older builds wrote them)
// loads a world without any.
TEST_F(LoadedWorldTest, PouredLavaComesBackFromTheSave) {
    const glm::ivec2 size{16, 12};
    auto record = SaveSupport::sampleRecord(size);
    for (auto& channel : record.lava)
        channel = Simulation::Data::Array2D<float>();
    const auto poured = Generator(record).createWorld(*settings);
    const std::vector<float> before = lavaOf(*poured);
    WorldEdit stroke;
    stroke.method = std::int32_t(EditMethod::Flat);
    stroke.object = std::int32_t(EditObject::Lava);
    stroke.magnitude = 5.0f;
    stroke.size = 40.0f;
    stroke.position = {float(size.x * 8), 40.0f, float(size.y * 8)};
    stroke.randomSeed = 7;
    poured->applyEdit(stroke);
    const std::vector<float> lava = lavaOf(*poured);
    ASSERT_NE(lava, before) << "the stroke poured no lava";

    const auto path = home / "lava.dhs";
    auto file = Serialisation::SaveFile::setData(Serialisation::SaveData::fromWorld(*poured));
    ASSERT_TRUE(file.world.lava[0].hasData);
    file.path = path;
    file.write();
    const auto loaded = Generator(Serialisation::load(path).world).createWorld(*settings);
    EXPECT_EQ(lavaOf(*loaded), lava);
    EXPECT_TRUE(loaded->isLavaFlowing());

    // Without the lava field the world starts as a new one does.
    const auto older = Generator(record).createWorld(*settings);
    EXPECT_EQ(lavaOf(*older), before);
    EXPECT_FALSE(older->isLavaFlowing());
}

// The grass colour and coverage of every cell, as the world's biome layer
// holds them (bytes).
std::vector<std::array<unsigned char, 2>> grassOf(World& world) {
    namespace Biome = Simulation::Data::Layers::Layout::Biome;
    static_assert(Biome::grassColour.row == Biome::grassCoverage.row);
    const auto layer = world.updateService->findLayer("biome", world.resolution, {0, 0}).layer;
    EXPECT_NE(layer, nullptr);
    std::vector<std::array<unsigned char, 2>> cells;
    if (!layer)
        return cells;
    const Simulation::Data::Array2D<std::array<unsigned char, 4>> row(layer->readRow(Biome::grassColour.row));
    for (int y = 0; y < world.size.y; ++y)
        for (int x = 0; x < world.size.x; ++x) {
            const auto& cell = row.at({x, y});
            cells.push_back({cell[std::size_t(Biome::grassColour.channel)],
                             cell[std::size_t(Biome::grassCoverage.channel)]});
        }
    return cells;
}

// A world the game made and stepped keeps its grass through a save and a
// load: the colour and the coverage each come back to the element they were
// saved from, whatever keys the file holds them under.
TEST_F(LoadedWorldTest, AGeneratedWorldsGrassComesBackFromTheSave) {
    const auto made = GeneratedWorldSupport::makeGeneratedWorld(*settings, {"islands", 0}, {64, 64}, 60);
    const auto grass = grassOf(*made);
    const bool distinct = std::any_of(grass.begin(), grass.end(), [](const auto& cell) { return cell[0] != cell[1]; });
    ASSERT_TRUE(distinct) << "the world's grass colour and coverage must differ somewhere to tell them apart";

    const auto path = home / "grass.dhs";
    auto file = Serialisation::SaveFile::setData(Serialisation::SaveData::fromWorld(*made));
    file.path = path;
    file.write();
    const auto loaded = Generator(Serialisation::load(path).world).createWorld(*settings);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(grassOf(*loaded), grass);
}

} // namespace

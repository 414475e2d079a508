// A saved world made again: the save-based generator takes the new-world
// road, so the loaded world's layers hold what the record held.
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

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

} // namespace

/*
 * Checks the pass that turns columns of rock layers into a volume of materials by depth. Most
 * tests fill the water and rock layers with the same column everywhere, call calculate through the
 * service and read back the volume or the debug layer. calculate covers the whole world or one of
 * sixteen tiles chosen by the step, and returns false when an input is missing. The debug method
 * and its level are global settings, so the test that changes them also resets them.
 */
#include "ClimateWorld.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <bit>
#include <vector>

using namespace ClimateWorldSupport;
using Simulation::Data::Layers::RockLayer;
using Simulation::Data::Layers::RockProperties;
using Simulation::Data::Operations::CalculateRockDepths;

namespace {

constexpr int levels = Graphics::Terrain::rockDepthLevels;
// In the volume 0 means no material and rock type n is stored as n + 1, so types 1 and 3 read back
// as 2 and 4 in the tests below.
constexpr int dirtCode = 16;

class RockDepthsTest : public GLTest {
protected:
    // A world with the volume registered beside its stores, every texel zero.
    struct World : ClimateWorld {
        explicit World(glm::ivec2 size) : ClimateWorld(size), volume(Graphics::Terrain::createRockDepthsTexture(size)) {
            // Clearing matters: a column the pass has not reached keeps 0 in its third channel,
            // which is how covered columns are counted later.
            const std::vector<std::uint8_t> zeros(std::size_t(size.x) * levels * size.y * 4, 0);
            volume->update(zeros.data(), GL_RGBA, GL_UNSIGNED_BYTE, 0, size.x, levels, size.y);
            service.addNamedLayer("rockDepths", volume);
        }

        // Texels in (x, level, y) order of glGetTextureImage: x fastest.
        std::vector<std::array<std::uint8_t, 4>> readVolume() const {
            std::vector<std::array<std::uint8_t, 4>> texels(std::size_t(size.x) * levels * size.y);
            volume->getData(GL_RGBA, GL_UNSIGNED_BYTE, texels.data(), texels.size() * 4);
            return texels;
        }
        std::array<std::uint8_t, 4> texel(const std::vector<std::array<std::uint8_t, 4>>& texels, glm::ivec2 cell,
                                          int level) const {
            // The level is the middle axis: one step in level skips a row of size.x texels, and
            // one step in y skips as many such rows as there are levels.
            return texels[(std::size_t(cell.y) * levels + std::size_t(level)) * std::size_t(size.x) +
                          std::size_t(cell.x)];
        }

        Kit::gl::Texture3dRef volume;
    };

    // Every column: land at 100, 40 of dirt, 64 of rock type 1 (the surface
    // rock), then 128 of rock type 3, nothing further.
    static void writeThreeLayers(World& world) {
        world.writeLand([](glm::ivec2) { return 100.0f; });
        std::array<RockLayer, 8> deeper{};
        deeper[0] = RockLayer{3, 128.0f, false};
        // Packs the eight layers into four words. They go into the float cells by bit_cast, since
        // a numeric conversion would change the bits of the codes.
        const auto words = RockProperties::packLayers(deeper);
        Array2D<std::array<float, 8>> rock(world.size, 1);
        for (int i = 0; i < world.size.x * world.size.y; ++i)
            rock.data()[i] = {0.0f, 40.0f, 1.0f, 64.0f, std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]),
                    std::bit_cast<float>(words[2]), std::bit_cast<float>(words[3])};
        world.input("rockProperties").write(rock);
    }
};

TEST_F(RockDepthsTest, AColumnShowsItsLayersAtTheirDepths) {
    World world({64, 48});
    writeThreeLayers(world);
    ASSERT_TRUE(CalculateRockDepths::calculate(world.service, 1, true, 0));
    const auto texels = world.readVolume();
    // Level k covers -1024 + 16 k to 16 more; its middle decides. The surface
    // (100) lies in level 70; dirt to 60, the first rock to -4, the second
    // rock from there down.
    struct Case {
        int level;
        int material;
        bool below;
    };
    for (const glm::ivec2 cell : {glm::ivec2(0, 0), glm::ivec2(37, 21), glm::ivec2(63, 47)}) {
        // Level 70 spans 96 to 112 and its middle, 104, is above the surface, so it is empty;
        // level 69's middle, 88, is dirt. Level 63's middle, -8, is under -4 and shows the second
        // rock. That rock ends at -132, yet level 0, at -1016, still shows it: the last layer goes
        // on downwards.
        for (const Case& c : {Case{71, 0, false}, Case{70, 0, false}, Case{69, dirtCode, true},
                              Case{68, dirtCode, true}, Case{67, 2, true}, Case{64, 2, true}, Case{63, 4, true},
                              Case{0, 4, true}}) {
            // Channel 0 is the material, 1 the depth and 2 the below-ground mark. The depth is a
            // byte, so 92 / 4096 * 255 = 5.7 can only be met to within one step.
            const auto value = world.texel(texels, cell, c.level);
            EXPECT_EQ(value[0], c.material) << "level " << c.level;
            EXPECT_EQ(value[2], c.below ? 255 : 0) << "level " << c.level;
        }
        // Depth below the surface, in 4096ths: level 64's middle (8) is 92 down.
        EXPECT_NEAR(world.texel(texels, cell, 64)[1], 92.0 / 4096.0 * 255.0, 1.0);
    }
}

TEST_F(RockDepthsTest, TheDebugMethodShowsTheChosenLevel) {
    World world({64, 48});
    writeThreeLayers(world);
    Simulation::Data::debugMethod() = Simulation::Data::DebugMethod::ROCK_DEPTHS;
    struct Case {
        int level;
        float material;
    };
    // Level 60's middle is -56, in the second rock, and level 80's is 264, above the surface,
    // hence 0.
    for (const Case& c : {Case{69, 16.0f}, Case{67, 2.0f}, Case{60, 4.0f}, Case{80, 0.0f}}) {
        Simulation::Data::simulationParameters().rockDepthDebugLayer = c.level;
        ASSERT_TRUE(CalculateRockDepths::calculate(world.service, 1, true, 0));
        const auto debug = world.readAs<std::array<float, 4>>("debugOutput", 0).at({10, 10});
        EXPECT_EQ(debug[0], c.material) << c.level;
        EXPECT_EQ(debug[2], 100.0f) << "the surface";
    }
    Simulation::Data::debugMethod() = Simulation::Data::DebugMethod::NONE;
    Simulation::Data::simulationParameters() = Simulation::Data::SimulationParameters();
}

TEST_F(RockDepthsTest, TilesGoColumnByColumnAndRepeatEverySixteenSteps) {
    World world({256, 256});
    const auto pass = [&](bool full, int step) {
        // Only builds the operation: the test reads its group counts and offset without
        // dispatching it.
        return CalculateRockDepths(world.volume, *world.water, world.input("lava"), world.input("rockProperties"),
                                   world.input("debugOutput"), full, step);
    };
    struct Case {
        bool full;
        int step;
        glm::ivec3 groups;
        glm::ivec2 offset;
    };
    // A 256 world has four 64-cell tiles each way, and the step walks along y first: step 15 is
    // tile (3, 3) at offset (192, 192), and 17 wraps round to step 1. A tile takes 8 groups a
    // side; a full pass takes 32 and ignores the step.
    for (const Case& c : {Case{false, 0, {8, 8, 1}, {0, 0}}, Case{false, 1, {8, 8, 1}, {0, 64}},
                          Case{false, 4, {8, 8, 1}, {64, 0}}, Case{false, 17, {8, 8, 1}, {0, 64}},
                          Case{false, 15, {8, 8, 1}, {192, 192}}, Case{true, 5, {32, 32, 1}, {0, 0}}}) {
        const CalculateRockDepths operation = pass(c.full, c.step);
        EXPECT_EQ(operation.workGroups, c.groups) << c.step;
        EXPECT_EQ(operation.dataOffset, c.offset) << c.step;
        EXPECT_EQ(operation.stepCount, 0);
    }
}

TEST_F(RockDepthsTest, SixteenTiledRunsReachEveryColumnOfAnOddSizedWorld) {
    World world({100, 60});
    writeThreeLayers(world);
    const auto coveredColumns = [&] {
        const auto texels = world.readVolume();
        int covered = 0;
        // Level 0 lies under the land in every column, so its third channel is 255 exactly where
        // the pass has been.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                covered += world.texel(texels, {x, y}, 0)[2] == 255 ? 1 : 0;
        return covered;
    };
    for (int step = 0; step < 15; ++step)
        ASSERT_TRUE(CalculateRockDepths::calculate(world.service, 1, false, step));
    EXPECT_LT(coveredColumns(), 100 * 60);
    ASSERT_TRUE(CalculateRockDepths::calculate(world.service, 1, false, 15));
    EXPECT_EQ(coveredColumns(), 100 * 60);
}

TEST_F(RockDepthsTest, AMissingInputRunsNothingAndSaysSo) {
    // Every store registered, every layer made but the lava's.
    Simulation::Data::UpdateService service;
    const glm::ivec2 size{64, 48};
    service.addStore(std::make_unique<StandInStore<Layers::Water>>(&service, "water", size));
    service.addStore(std::make_unique<StandInStore<Layers::RockProperties>>(&service, "rockProperties", size));
    service.addStore(std::make_unique<StandInStore<Layers::DebugOutput>>(&service, "debugOutput", size));
    service.addStore(std::make_unique<StandInStore<Layers::Lava>>(&service, "lava", size));
    // Asking these three stores for their layers makes them. The lava store is not asked, so its
    // layer is the one that is missing.
    for (const char* name : {"water", "rockProperties", "debugOutput"})
        ASSERT_TRUE(service.getLayer(name, 1, {0, 0}, false).layer) << name;
    service.addNamedLayer("rockDepths", Graphics::Terrain::createRockDepthsTexture(size));
    EXPECT_FALSE(CalculateRockDepths::calculate(service, 1, true, 0));
    bool reported = false;
    for (const std::string& text : Util::reportedAssertTexts())
        reported = reported || text.find("could not run") != std::string::npos;
    EXPECT_TRUE(reported);
}

} // namespace

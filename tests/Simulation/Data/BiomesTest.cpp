/*
 * Runs the biome pass on small hand-made worlds and checks what it stored. The climate tests fill
 * a ClimateWorld's inputs, update the "biome" store through run() and compare cells read back with
 * the expected ids or day counts. The pass counter, remembered day, random engine and debug method
 * are state that outlives a single test, so tests set, copy or reset it around their checks.
 */
#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Support/GLTest.h"
#include "Util/Random.h"

#include <epoxy/gl.h>

using namespace ClimateWorldSupport;
using Simulation::Data::DebugMethod;
using Simulation::Data::debugMethod;
using Simulation::Data::Operations::CalculateBiomes;
namespace BiomeIds = Simulation::Data::Layers::BiomeIds;

namespace {

class BiomesTest : public GLTest {
protected:
    // debugMethod() hands out a reference to state that outlives the test: a method left set here
    // would make later biome passes write debug output.
    void TearDown() override { debugMethod() = DebugMethod::NONE; }
};

TEST_F(BiomesTest, HandMadeCellsGetTheirBiomes) {
    const std::vector<Climate> stripes{
        {"hot and wet", 26.0f, 2200.0f, 0, 0, false, BiomeIds::jungle},
        {"cold", -15.0f, 300.0f, 0, 0, false, BiomeIds::tundra},
        {"hot and dry", 26.0f, 100.0f, 0, 0, false, BiomeIds::desertScrub},
        {"lava", 26.0f, 2200.0f, 0, 5.0f, false, BiomeIds::lavaField},
        {"deep water", 15.0f, 800.0f, 10.0f, 0, false, BiomeIds::ocean},
        {"ice", -15.0f, 300.0f, 0, 0, true, BiomeIds::glacier},
        {"mild and wet", 12.0f, 1000.0f, 0, 0, false, BiomeIds::temperateForest},
        {"mild and dry", 12.0f, 500.0f, 0, 0, false, BiomeIds::temperateGrassland},
    };
    ClimateWorld world({64, 48});
    writeClimateStripes(world, stripes);
    world.run("biome");
    const auto biomes = world.readAs<std::array<std::uint8_t, 4>>("biome", 0);
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        // Column 8i + 3 is a middle column of stripe i: stripe 2 covers columns 16 to 23 and is
        // read at 19.
        const auto& cell = biomes.at({int(i) * 8 + 3, 20});
        // Ids are stored as id / 255: the byte is the id.
        EXPECT_EQ(cell[0], stripes[i].biome) << stripes[i].what;
        // The share is a byte too, so more than 127 of 255 means over half.
        EXPECT_GT(cell[1], 127) << stripes[i].what << ": the first biome has the larger share";
    }
}

// The ground decides as much as the climate: soil stays on slopes up to
// about 39 degrees near the sea and on ever gentler ones higher up, so
// ridges and summits are rock while plateaus and valleys keep the cover of
// their climate.
TEST_F(BiomesTest, CellsGetTheBiomesOfTheirGround) {
    // Slopes are rise per run: 0.5, about 27 degrees, keeps its forest at height 100; 0.7, about
    // 35 degrees, is rock at 700; 1.1, about 48 degrees, is rock even at 20. The last stripe is
    // flat and low, so only its missing dirt can turn it to rock.
    const std::vector<Climate> stripes{
        {.what = "high bare summit", .celsius = -8.0f, .millimetres = 600.0f, .biome = BiomeIds::bareRock,
         .land = 2000.0f, .slope = 0.6f},
        {.what = "cold high plateau", .celsius = -10.0f, .millimetres = 400.0f, .biome = BiomeIds::tundra,
         .land = 2200.0f, .slope = 0.03f},
        {.what = "wet valley floor", .celsius = 14.0f, .millimetres = 1200.0f, .water = 0.2f,
         .biome = BiomeIds::swampForest, .land = 5.0f, .slope = 0.01f},
        {.what = "dry slope", .celsius = 13.0f, .millimetres = 450.0f, .biome = BiomeIds::temperateGrassland,
         .land = 300.0f, .slope = 0.35f},
        {.what = "wooded hillside", .celsius = 12.0f, .millimetres = 1200.0f, .biome = BiomeIds::temperateForest,
         .land = 100.0f, .slope = 0.5f},
        {.what = "cliff above a valley", .celsius = 12.0f, .millimetres = 1200.0f, .biome = BiomeIds::bareRock,
         .land = 20.0f, .slope = 1.1f},
        {.what = "high ridge", .celsius = 8.0f, .millimetres = 1200.0f, .biome = BiomeIds::bareRock, .land = 700.0f,
         .slope = 0.7f},
        {.what = "soil worn away", .celsius = 12.0f, .millimetres = 1200.0f, .biome = BiomeIds::bareRock,
         .dirt = 0.0f},
    };
    ClimateWorld world({64, 48});
    writeClimateStripes(world, stripes);
    world.run("biome");
    const auto biomes = world.readAs<std::array<std::uint8_t, 4>>("biome", 0);
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        const auto& cell = biomes.at({int(i) * 8 + 3, 20});
        EXPECT_EQ(BiomeIds::nameOf(cell[0]), BiomeIds::nameOf(stripes[i].biome)) << stripes[i].what;
        EXPECT_GT(cell[1], 127) << stripes[i].what << ": the first biome has the larger share";
    }
}

TEST_F(BiomesTest, GrowthCountersCountTheDaysOfTheirKind) {
    ClimateWorld world({64, 48});
    writeClimateStripes(world, {{"mild and wet", 12.0f, 1000.0f}});
    for (int day = 0; day < 5; ++day)
        world.run("biome");
    // The counters lie four to a row, one per channel: kind 6 would be read from row 1, channel 2.
    const auto counter = [&](int kind) {
        const auto row = world.readAs<std::array<std::uint32_t, 4>>("additional", unsigned(kind / 4));
        return row.at({5, 5})[std::size_t(kind % 4)];
    };
    EXPECT_EQ(counter(BiomeIds::all[BiomeIds::temperateForest].kind), 5u) << "temperate forest, five days";
    EXPECT_EQ(counter(BiomeIds::Kind::temperateForest), 5u) << "the temperate forest's own counter";
    EXPECT_EQ(counter(BiomeIds::Kind::jungleForest), 0u) << "no jungle";
}

TEST_F(BiomesTest, AStaleInputHoldsTheBiomesBack) {
    ClimateWorld world({64, 48});
    world.run("biome");
    world.service.invalidateStore("temperature", 1);
    world.service.invalidateStore("biome", 1);
    // Asking the store directly shows the wait itself: no layer comes back, and the one input that
    // must be updated first is named.
    const auto result = world.service.getStore("biome").update(1, {0, 0});
    EXPECT_FALSE(result.layer);
    ASSERT_EQ(result.pending.size(), 1u);
    EXPECT_EQ(result.pending[0].name, "temperature");
}

// Uniform values stay in the program object after a pass, so the last one set can be read back. If
// GL rejects the location, value keeps its -1, which no expectation here accepts.
int intUniform(const char* name) {
    const auto program = Graphics::Shaders::Manager::instance().getComputeProgram(CalculateBiomes::programName);
    int value = -1;
    glGetUniformiv(program->getHandle(), program->getUniformLocation(name), &value);
    return value;
}

TEST(BiomePassValues, FollowTheProcessCountersAcrossWorlds) {
    CalculateBiomes::passCounter().set(0);
    CalculateBiomes::rememberedDay() = 0;
    struct Case {
        const char* what;
        double day;
        int stepCount;
        bool month;
        bool year;
    };
    const std::vector<Case> cases{
        {"first pass", 100.0, 0, true, false},
        {"next day", 101.0, 1, false, false},
        {"a world loaded earlier in the year", 40.5, 2, false, true},
        {"same day", 40.9, 3, false, false},
    };
    // The order of the cases matters, because each call leaves its count and day behind for the
    // next. Day 40.5 after day 101 runs backwards and so counts as a new year, while the step
    // count simply goes on to 2.
    for (const Case& c : cases) {
        const auto values = CalculateBiomes::nextPass(c.day);
        EXPECT_EQ(values.stepCount, c.stepCount) << c.what;
        EXPECT_EQ(values.monthProgressed, c.month) << c.what;
        EXPECT_EQ(values.yearProgressed, c.year) << c.what;
    }
    // The first call below takes count 30 and the second 31, so only the first starts a month.
    CalculateBiomes::passCounter().set(30);
    EXPECT_TRUE(CalculateBiomes::nextPass(41.0).monthProgressed) << "every 30th pass is a new month";
    EXPECT_FALSE(CalculateBiomes::nextPass(41.0).monthProgressed);
}

TEST(BiomePassValues, RandomNumbersFillWFirst) {
    std::mt19937 copy = Util::randomEngine();
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so results lie from 0 up
    // to but not including 1. A draw of 2147483648 gives 8388608 / 16777216 = 0.5.
    const auto unit = [&copy] { return float(copy() >> 8) / 16777216.0f; };
    const float first = unit(), second = unit(), third = unit(), fourth = unit();
    EXPECT_EQ(CalculateBiomes::drawRandomNumbers(), glm::vec4(fourth, third, second, first));
}

TEST_F(BiomesTest, OnlyTheBiomeMethodWritesDebugOutput) {
    ClimateWorld world({64, 48});
    struct Case {
        DebugMethod method;
        int writes;
    };
    // TREES and ICE are set methods too, so a pass that merely tested for a method other than NONE
    // would fail here.
    for (const Case& c : {Case{DebugMethod::NONE, 0}, Case{DebugMethod::TREES, 0}, Case{DebugMethod::ICE, 0},
                          Case{DebugMethod::BIOMES, 1}}) {
        debugMethod() = c.method;
        world.run("biome");
        EXPECT_EQ(intUniform("WRITE_DEBUG"), c.writes) << int(c.method);
        EXPECT_EQ(intUniform("dayProgressed"), 1);
    }
}

} // namespace

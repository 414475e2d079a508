/*
 * Runs the two lava passes on small GL worlds and checks where the lava goes, what it leaves in
 * the land and rock layers, and which settings reach the shaders. Lava depth moves in the first
 * step; the second turns cooled lava into land height and igneous rock, so lava and land together
 * keep their volume. A level-1 update runs both steps, a level-2 update the second one alone. The
 * simulation parameters and the program loader are shared by the whole process, so the fixture
 * puts them back around each test.
 */
#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <bit>
#include <string>
#include <vector>

using namespace ClimateWorldSupport;
using namespace Simulation::Data::Operations;
using Simulation::Data::simulationParameters;
using Simulation::Data::SimulationParameters;

namespace {

class LavaTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        simulationParameters() = SimulationParameters();
    }
    void TearDown() override {
        // Done here as well as in the test, because a failed ASSERT leaves a test before its own
        // reset.
        setComputeProgramLoader(nullptr);
        simulationParameters() = SimulationParameters();
    }
};

constexpr float igneous = 1.0f;

// A slope falling along x, with a blob of lava near its top.
void slopeWithLava(ClimateWorld& world) {
    // Falls from 200 at x = 0 to 11 at x = 63, so downhill means a larger x.
    world.writeLand([](glm::ivec2 p) { return 200.0f - 3.0f * float(p.x); });
    // 4 by 8 cells of depth 20, 640 in total, with the mean x at 5.5.
    world.writeLava([](glm::ivec2 p) { return p.x >= 4 && p.x < 8 && p.y >= 20 && p.y < 28 ? 20.0f : 0.0f; });
}

// The mean x of the lava, weighted by depth.
double lavaCentre(ClimateWorld& world) {
    const auto lava = world.readAs<std::array<float, 4>>("lava", 0);
    double sum = 0.0, weighted = 0.0;
    for (int y = 0; y < world.size.y; ++y)
        for (int x = 0; x < world.size.x; ++x) {
            sum += lava.at({x, y})[0];
            weighted += double(lava.at({x, y})[0]) * x;
        }
    // Returns -1 once no lava is left, which avoids dividing by zero and cannot be mistaken for a
    // position on the grid.
    return sum > 0.0 ? weighted / sum : -1.0;
}

TEST_F(LavaTest, LavaRunsDownhillThenSetsIntoIgneousLand) {
    ClimateWorld world({64, 48});
    slopeWithLava(world);
    // Taken before the first step: the land total is subtracted later, so that only the height
    // gained from the lava is compared.
    const double land = world.total("water", 0, 0);
    const double lava = world.total("lava", 0, 0);
    const double start = lavaCentre(world);
    for (int i = 0; i < 100; ++i)
        world.run("lava");
    EXPECT_GT(lavaCentre(world), start + 2.0);
    // Lava still flowing plus the land gained must equal the lava poured. With 640 poured, the
    // tolerance is 0.064.
    EXPECT_NEAR(world.total("lava", 0, 0) + world.total("water", 0, 0) - land, lava, lava * 1e-4)
        << "lava and the land it makes keep their volume";

    int steps = 100;
    // Goes on in batches of 100 until the last cell is exactly empty. The cap keeps lava that
    // never sets from looping forever, and reaching it fails the check below.
    while (world.total("lava", 0, 0) > 0.0 && steps < 3600) {
        for (int i = 0; i < 100; ++i)
            world.run("lava");
        steps += 100;
    }
    EXPECT_LT(steps, 3600);
    EXPECT_EQ(world.total("lava", 0, 0), 0.0);
    EXPECT_NEAR(world.total("water", 0, 0) - land, lava, lava * 1e-4);
    // Downhill of where it was poured the land is higher and its surface igneous.
    const auto rock = world.readAs<std::array<float, 4>>("rockProperties", 0);
    const auto heights = world.readAs<std::array<float, 4>>("water", 0);
    int raised = 0;
    // Starts at x = 8, just past the poured blob, so a raised cell here got its rock from lava
    // that flowed in. The margin of 0.01 keeps rounding in the heights from counting as a raise.
    for (int y = 0; y < 48; ++y)
        for (int x = 8; x < 64; ++x)
            if (heights.at({x, y})[0] > 200.0f - 3.0f * float(x) + 0.01f) {
                ++raised;
                EXPECT_EQ(rock.at({x, y})[2], igneous);
                EXPECT_EQ(rock.at({x, y})[1], 0.0f) << "the dirt is buried";
            }
    // Without a raised cell the checks in the loop would pass without having looked at anything.
    EXPECT_GT(raised, 0);
}

// Lava set on a column puts igneous rock on top and pushes the dirt and the
// old surface rock down above the layers the column held, the codes without
// a layer between them closed up; past the eighth layer the deepest drop off.
TEST_F(LavaTest, SetLavaBuriesTheColumnAboveTheLayersItHeld) {
    using Simulation::Data::Layers::RockLayer;
    using Simulation::Data::Layers::RockProperties;
    using Layers = std::array<RockLayer, 8>;
    // A full column of eight layers, types 2 and 1 in turn, so any layer added on top has to push
    // one out.
    std::array<RockLayer, 8> bands;
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i] = {i % 2 == 0 ? 2 : 1, 200.0f, false};
    // One column before and after 20 of lava sets on it: held and soilTypeDepth go in, while
    // buried is the expected dirt and surface rock and after the expected layers from the top
    // down.
    struct Case {
        const char* name;
        std::array<float, 3> soilTypeDepth; // dirt depth, surface rock type, surface rock depth
        Layers held;
        std::array<float, 3> buried;
        std::vector<RockLayer> after;
    };
    const RockLayer none{};
    // In the second case dirt and old surface rock make two new layers, 2 + 8 = 10, so the last
    // two bands fall away. In the third there is no dirt and the surface is already igneous, so
    // the lava only thickens it, 30 + 20 = 50, and the layers stay as they were.
    const Case cases[] = {
        {"empty codes above the layers",
         {12.0f, 2.0f, 40.0f},
         {none, none, RockLayer{1, 100.0f, false}, RockLayer{2, 60.0f, true}, none, none, none, none},
         {0.0f, 1.0f, 20.0f},
         {{0, 12.0f, false}, {2, 40.0f, false}, {1, 100.0f, false}, {2, 60.0f, true}}},
        {"height bands: the two deepest drop off",
         {32.0f, 1.0f, 52.0f},
         bands,
         {0.0f, 1.0f, 20.0f},
         {{0, 32.0f, false}, {1, 52.0f, false}, bands[0], bands[1], bands[2], bands[3], bands[4], bands[5]}},
        {"bare igneous rock grows",
         {0.0f, 1.0f, 30.0f},
         bands,
         {0.0f, 1.0f, 50.0f},
         {bands.begin(), bands.end()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClimateWorld world({16, 16});
        world.writeLand([](glm::ivec2) { return 100.0f; });
        // The packed words travel through a float layer as raw bits. A numeric conversion would
        // change them, hence the bit_cast here and its reverse on reading.
        const auto words = RockProperties::packLayers(c.held);
        Simulation::Data::Array2D<std::array<float, 8>> rock(world.size, 1);
        for (int i = 0; i < world.size.x * world.size.y; ++i)
            rock.data()[i] = {0.0f, c.soilTypeDepth[0], c.soilTypeDepth[1], c.soilTypeDepth[2],
                              std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]),
                              std::bit_cast<float>(words[2]), std::bit_cast<float>(words[3])};
        world.input("rockProperties").write(rock);
        // Lava without heat sets where it lies on the refresh's step.
        Simulation::Data::Array2D<std::array<float, 16>> lava(world.size, 1);
        for (int i = 0; i < world.size.x * world.size.y; ++i) {
            lava.data()[i].fill(0.0f);
            // The depth that appears in the expected surface rock, 20 on its own or added to the
            // 30 already there.
            lava.data()[i][0] = 20.0f;
            lava.data()[i][10] = -16.0f;
        }
        world.layer("lava").write(lava);
        // Level 2 leaves out the flow step, so the lava sets in the column it was placed on.
        world.run("lava", 2);

        // The cells were written alike, so one of them can speak for the grid.
        const auto surface = world.readAs<std::array<float, 4>>("rockProperties", 0).at({5, 5});
        EXPECT_EQ(surface[1], c.buried[0]);
        EXPECT_EQ(surface[2], c.buried[1]);
        EXPECT_EQ(surface[3], c.buried[2]);
        const auto row = world.readAs<std::array<float, 4>>("rockProperties", 1).at({5, 5});
        const auto found = RockProperties::heldLayers(
            {std::bit_cast<std::uint32_t>(row[0]), std::bit_cast<std::uint32_t>(row[1]),
             std::bit_cast<std::uint32_t>(row[2]), std::bit_cast<std::uint32_t>(row[3])});
        // Compares the number of layers as well as their order, so a gap left between them or a
        // layer too many fails.
        EXPECT_EQ(std::vector<RockLayer>(found.begin(), found.end()), c.after);
    }
}

// The compute programs a store update loads, in order.
std::vector<std::string>& loaded() {
    // The list outlives a single run, so it has to be cleared before each one that is checked.
    static std::vector<std::string> names;
    return names;
}

TEST_F(LavaTest, LevelTwoRunsOnlyTheSecondStepWithoutMovingAnything) {
    ClimateWorld world({64, 48});
    slopeWithLava(world);
    world.run("lava");
    const auto before = world.readAs<std::array<float, 4>>("lava", 0);
    // Records the name and still hands back the real program, so the passes run as usual while
    // being watched.
    setComputeProgramLoader([](const std::string& name) {
        loaded().push_back(name);
        return Graphics::Shaders::Manager::instance().getComputeProgram(name);
    });
    struct Case {
        int level;
        std::vector<std::string> programs;
    };
    for (const Case& c : {Case{2, {LavaFlowStep2::programName}},
                          Case{1, {LavaFlowStep1::programName, LavaFlowStep2::programName}}}) {
        loaded().clear();
        world.run("lava", c.level);
        EXPECT_EQ(loaded(), c.programs) << c.level;
    }
    // The second world below loads its programs without being recorded.
    setComputeProgramLoader(nullptr);
    // The level-2 run moved nothing: compare with a world stepped once at level 1 only.
    ClimateWorld again({64, 48});
    slopeWithLava(again);
    again.run("lava");
    // One level-1 step followed by a level-2 run must match the depths saved after the level-1
    // step alone. The comparison is exact, so the slightest movement fails.
    again.run("lava", 2);
    const auto settled = again.readAs<std::array<float, 4>>("lava", 0);
    for (int i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(settled.data()[i][0], before.data()[i][0]) << i;
}

// As the value stays in the program until it is set again, call this right after the dispatch of
// interest. The -1 start value stands out if nothing was read.
float uniformValue(const Kit::gl::GlslProg& program, const char* name) {
    float value = -1.0f;
    glGetUniformfv(program.getHandle(), program.getUniformLocation(name), &value);
    return value;
}

TEST_F(LavaTest, TimestepsAndFlowPercentsAreTheLavaOwn) {
    ClimateWorld world({64, 48});
    auto& lava = world.layer("lava");
    auto& rock = world.input("rockProperties");
    struct Case {
        float waterFlowPercent;
        float lavaFlowPercent;
    };
    // The water's percentage is the lower one in the first case and the higher one in the second,
    // so a pass that took the water's value, or the larger or smaller of the two, would fail.
    for (const Case& c : {Case{0.3f, 0.95f}, Case{0.95f, 0.6f}}) {
        simulationParameters().flowPercent = c.waterFlowPercent;
        simulationParameters().lavaFlowPercent = c.lavaFlowPercent;
        // Built after the parameters are set, so the passes can pick up this case's values.
        LavaFlowStep1 step1(lava, *world.water);
        LavaFlowStep2 advancing(lava, *world.water, rock, true);
        LavaFlowStep2 settling(lava, *world.water, rock, false);
        step1.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*step1.program, "TIMESTEP"), 0.05f);
        EXPECT_FLOAT_EQ(uniformValue(*step1.program, "FLOW_PERCENT"), c.lavaFlowPercent);
        // Each timestep is read before the next dispatch, which may set the same uniform:
        // advancing gives 1 and settling 0.
        advancing.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*advancing.program, "TIMESTEP"), 1.0f);
        settling.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*settling.program, "TIMESTEP"), 0.0f);
    }
}

} // namespace

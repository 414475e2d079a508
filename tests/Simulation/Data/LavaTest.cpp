#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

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
        setComputeProgramLoader(nullptr);
        simulationParameters() = SimulationParameters();
    }
};

constexpr float igneous = 1.0f;

// A slope falling along x, with a blob of lava near its top.
void slopeWithLava(ClimateWorld& world) {
    world.writeLand([](glm::ivec2 p) { return 200.0f - 3.0f * float(p.x); });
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
    return sum > 0.0 ? weighted / sum : -1.0;
}

TEST_F(LavaTest, LavaRunsDownhillThenSetsIntoIgneousLand) {
    ClimateWorld world({64, 48});
    slopeWithLava(world);
    const double land = world.total("water", 0, 0);
    const double lava = world.total("lava", 0, 0);
    const double start = lavaCentre(world);
    for (int i = 0; i < 100; ++i)
        world.run("lava");
    EXPECT_GT(lavaCentre(world), start + 2.0);
    EXPECT_NEAR(world.total("lava", 0, 0) + world.total("water", 0, 0) - land, lava, lava * 1e-4)
        << "lava and the land it makes keep their volume";

    int steps = 100;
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
    for (int y = 0; y < 48; ++y)
        for (int x = 8; x < 64; ++x)
            if (heights.at({x, y})[0] > 200.0f - 3.0f * float(x) + 0.01f) {
                ++raised;
                EXPECT_EQ(rock.at({x, y})[2], igneous);
                EXPECT_EQ(rock.at({x, y})[1], 0.0f) << "the dirt is buried";
            }
    EXPECT_GT(raised, 0);
}

// The compute programs a store update loads, in order.
std::vector<std::string>& loaded() {
    static std::vector<std::string> names;
    return names;
}

TEST_F(LavaTest, LevelTwoRunsOnlyTheSecondStepWithoutMovingAnything) {
    ClimateWorld world({64, 48});
    slopeWithLava(world);
    world.run("lava");
    const auto before = world.readAs<std::array<float, 4>>("lava", 0);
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
    setComputeProgramLoader(nullptr);
    // The level-2 run moved nothing: compare with a world stepped once at level 1 only.
    ClimateWorld again({64, 48});
    slopeWithLava(again);
    again.run("lava");
    again.run("lava", 2);
    const auto settled = again.readAs<std::array<float, 4>>("lava", 0);
    for (int i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(settled.data()[i][0], before.data()[i][0]) << i;
}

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
    for (const Case& c : {Case{0.3f, 0.95f}, Case{0.95f, 0.6f}}) {
        simulationParameters().flowPercent = c.waterFlowPercent;
        simulationParameters().lavaFlowPercent = c.lavaFlowPercent;
        LavaFlowStep1 step1(lava, *world.water);
        LavaFlowStep2 advancing(lava, *world.water, rock, true);
        LavaFlowStep2 settling(lava, *world.water, rock, false);
        step1.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*step1.program, "TIMESTEP"), 0.05f);
        EXPECT_FLOAT_EQ(uniformValue(*step1.program, "FLOW_PERCENT"), c.lavaFlowPercent);
        advancing.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*advancing.program, "TIMESTEP"), 1.0f);
        settling.dispatch();
        EXPECT_FLOAT_EQ(uniformValue(*settling.program, "TIMESTEP"), 0.0f);
    }
}

} // namespace

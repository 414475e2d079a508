#include "WaterWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace WaterWorldSupport;
using Simulation::Data::SimulationParameters;
using Simulation::Data::simulationParameters;

namespace {

// A small world stepped 200 times and compared, channel by channel, with the
// state the water step left there when the fixture was written. The passes
// may be made faster; this says they still compute the same step.
constexpr glm::ivec2 worldSize{32, 32};
constexpr int stepCount = 200;
const std::filesystem::path fixture = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "water/golden_32.bin";

// Slopes, a basin and a ridge, water, sediment and rain, dirt and each rock.
Cell goldenCell(glm::ivec2 p) {
    Cell cell;
    const float x = float(p.x), y = float(p.y);
    cell.land = 30.0f + 0.9f * x - 0.4f * y + 6.0f * std::sin(x * 0.4f) * std::cos(y * 0.3f) +
                (p.y > 22 && p.x < 12 ? 14.0f : 0.0f);
    cell.water = 0.3f + 0.25f * std::sin(x * 0.7f + y * 0.2f) + (p.x > 24 ? 1.5f : 0.0f);
    cell.sediment = 0.02f * float((p.x + 3 * p.y) % 4);
    cell.groundWater = 0.1f * float(p.y % 5);
    cell.rain = p.x < 8 ? 0.002f : 0.0001f;
    cell.dirt = p.y < 16 ? 3.0f + float(p.x % 4) : 0.0f;
    cell.rockType = float(1 + (p.x / 8) % 3);
    cell.rockDepth = 40.0f;
    cell.flowDirection = float((p.x + p.y) % 4);
    return cell;
}

// Water rows 0 to 3, then rock properties row 0: 20 floats a cell.
std::vector<float> state(WaterWorld& world) {
    std::vector<float> values;
    auto append = [&](const Row& row) {
        for (int i = 0; i < worldSize.x * worldSize.y; ++i)
            values.insert(values.end(), row.data()[i].begin(), row.data()[i].end());
    };
    for (unsigned row = 0; row < 4; ++row)
        append(world.readWater(row));
    append(world.read(world.input("rockProperties"), 0));
    return values;
}

class WaterGoldenTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        simulationParameters() = SimulationParameters();
    }
    void TearDown() override { simulationParameters() = SimulationParameters(); }
};

TEST_F(WaterGoldenTest, TwoHundredStepsEndWhereTheyEndedWhenTheFixtureWasWritten) {
    WaterWorld world(worldSize);
    world.write(goldenCell);
    world.steps(stepCount);
    const std::vector<float> now = state(world);

    // Written again only on purpose, when the physics itself changes.
    if (std::getenv("DURNHOLT_WRITE_WATER_GOLDEN")) {
        std::filesystem::create_directories(fixture.parent_path());
        std::ofstream(fixture, std::ios::binary)
            .write(reinterpret_cast<const char*>(now.data()), std::streamsize(now.size() * sizeof(float)));
        GTEST_SKIP() << "wrote " << fixture;
    }

    std::ifstream file(fixture, std::ios::binary);
    ASSERT_TRUE(file) << fixture;
    std::vector<float> then(now.size());
    file.read(reinterpret_cast<char*>(then.data()), std::streamsize(then.size() * sizeof(float)));
    ASSERT_EQ(file.gcount(), std::streamsize(then.size() * sizeof(float)));

    const char* channels[] = {"landHeight",   "waterHeight", "totalHeight", "waterDisplayHeight",
                              "flows0",       "flows1",      "flows2",      "flows3",
                              "primaryFlowDirection", "groundWater", "waterAdd", "debugOutput1",
                              "floodSediment", "sediment",   "floodHeight", "unused1",
                              "illumination", "dirtDepth",   "rockType",    "rockDepth"};
    const int cells = worldSize.x * worldSize.y;
    int reported = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::size_t row = i / (std::size_t(cells) * 4);
        const std::size_t cell = (i / 4) % std::size_t(cells);
        const std::size_t channel = row * 4 + i % 4;
        // Float rounding may differ in the last bits from one order of the
        // sums to another; the physics may not. Flood water moves through
        // 16-bit flows, where a last-bit difference can round a flow to the
        // next step of 1/1024 of a unit and the flood channels drift further.
        const bool flood = channel == 12 || channel == 14;
        const float tolerance = flood ? 1e-2f + 1e-3f * std::abs(then[i]) : 1e-4f + 1e-4f * std::abs(then[i]);
        if (std::abs(now[i] - then[i]) > tolerance && reported++ < 10)
            ADD_FAILURE() << channels[channel] << " at " << cell % std::size_t(worldSize.x) << ","
                          << cell / std::size_t(worldSize.x) << ": " << now[i] << " against " << then[i];
    }
    EXPECT_EQ(reported, 0) << "channels out of tolerance";
}

} // namespace

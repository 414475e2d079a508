#include "WaterWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <glm/glm.hpp>

#include <cmath>
#include <vector>

using namespace WaterWorldSupport;
using Simulation::Data::SimulationParameters;
using Simulation::Data::simulationParameters;

namespace {

// Every test starts from the parameters' start values and leaves them so.
class WaterFlowTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        simulationParameters() = SimulationParameters();
    }
    void TearDown() override { simulationParameters() = SimulationParameters(); }

    // Rain, evaporation and the water lost to the ground off: what stays on
    // the map can only move.
    static void closeTheWaterCycle() {
        simulationParameters().evaporation = 0.0f;
        simulationParameters().groundwaterWaterSoakRemoved = 0.0f;
    }
};

struct Totals {
    double water = 0.0;
    double material = 0.0; // land, sediment and flood sediment
};

Totals totals(WaterWorld& world) {
    const Row heights = world.readWater(0);
    const Row sediments = world.readWater(3);
    Totals sums;
    for (int i = 0; i < world.size.x * world.size.y; ++i) {
        sums.water += heights.data()[i][1];
        sums.material += double(heights.data()[i][0]) + sediments.data()[i][1] + sediments.data()[i][0];
    }
    return sums;
}

// Rolling ground with peaks and pits and a cliff that slumps, water and
// sediment everywhere.
Cell rollingCell(glm::ivec2 p) {
    Cell cell;
    cell.land = 40.0f + 12.0f * std::sin(float(p.x) * 0.31f) * std::cos(float(p.y) * 0.23f) + 0.4f * float(p.x % 7) +
                (p.y > 40 ? 25.0f : 0.0f);
    cell.water = 0.5f + 0.5f * std::sin(float(p.x * 3 + p.y) * 0.7f) + 0.3f;
    cell.sediment = 0.05f * float((p.x + 2 * p.y) % 5);
    cell.dirt = p.x < 32 ? 6.0f : 0.0f; // dirt on one half, bare sandstone on the other
    return cell;
}

TEST_F(WaterFlowTest, FlowConservesWaterAndMaterialOnAClosedMap) {
    closeTheWaterCycle();
    WaterWorld world({64, 64});
    world.write(rollingCell);
    const Totals before = totals(world);
    world.steps(300);
    const Totals after = totals(world);

    EXPECT_NEAR(after.water, before.water, before.water * 1e-4);
    EXPECT_NEAR(after.material, before.material, before.material * 1e-6);
    // It did move: the tallest columns are not where they were.
    const Row heights = world.readWater(0);
    float largest = 0.0f;
    for (int i = 0; i < 64 * 64; ++i)
        largest = std::max(largest, heights.data()[i][1]);
    EXPECT_GT(largest, 1.5f);
}

// A slope falling along x into a walled basin that takes the second half.
float slopeIntoBasin(glm::ivec2 p) {
    if (p.x < 32)
        return 60.0f - 1.25f * float(p.x);
    return p.x == 63 || p.y == 0 || p.y == 63 ? 40.0f : 10.0f;
}

TEST_F(WaterFlowTest, WaterPouredOnASlopeRunsDownhillAndPoolsInTheBasin) {
    closeTheWaterCycle();
    // Hard ground: this is about the water alone.
    simulationParameters().waterErosionMultiplier = 0.0f;
    simulationParameters().thermalErosionSpeed = 0.0f;
    WaterWorld world({64, 64});
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = slopeIntoBasin(p);
        cell.water = p.x < 6 ? 2.0f : 0.0f;
        return cell;
    });
    world.steps(1000);

    const Row heights = world.readWater(0);
    double onSlope = 0.0, inBasin = 0.0;
    float lowest = 1e9f, highest = -1e9f;
    for (int y = 1; y < 63; ++y)
        for (int x = 0; x < 63; ++x) {
            const auto& cell = heights.at({x, y});
            (x < 32 ? onSlope : inBasin) += cell[1];
            if (x >= 36 && x < 60 && y >= 4 && y < 60) {
                lowest = std::min(lowest, cell[2]);
                highest = std::max(highest, cell[2]);
            }
        }
    EXPECT_GT(inBasin, 20.0 * onSlope) << "on the slope " << onSlope << ", in the basin " << inBasin;
    // The pool lies level: its surface varies far less than its depth.
    const float depth = float(inBasin / (31.0 * 62.0));
    EXPECT_GT(depth, 0.05f);
    EXPECT_LT(highest - lowest, 0.1f * depth) << "surface from " << lowest << " to " << highest;
}

TEST_F(WaterFlowTest, StillWaterOnFlatLandStaysStill) {
    WaterWorld world({64, 64});
    world.write([](glm::ivec2) {
        Cell cell;
        cell.land = 10.0f;
        cell.water = 2.0f;
        return cell;
    });
    world.steps(200);

    const Row heights = world.readWater(0);
    const Row flows = world.readWater(1);
    const Row sediments = world.readWater(3);
    const float water = heights.data()[0][1];
    EXPECT_NEAR(water, 2.0f, 0.05f); // only evaporation and soaking take any
    for (int i = 0; i < 64 * 64; ++i) {
        ASSERT_FLOAT_EQ(heights.data()[i][0], 10.0f) << "cell " << i;
        ASSERT_EQ(heights.data()[i][1], water) << "cell " << i;
        ASSERT_EQ(flows.data()[i], (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f})) << "cell " << i;
        ASSERT_EQ(sediments.data()[i][1], 0.0f) << "cell " << i;
    }
}

TEST_F(WaterFlowTest, ErosionLowersASteepSlopeAndDepositsBelowIt) {
    WaterWorld world({64, 64});
    const auto landAt = [](glm::ivec2 p) { return p.x < 32 ? 70.0f - 1.8f * float(p.x) : 12.0f; };
    world.write([&](glm::ivec2 p) {
        Cell cell;
        cell.land = landAt(p);
        cell.rain = p.x < 4 ? 0.02f : 0.0f; // a spring line at the top keeps the slope running
        return cell;
    });
    world.steps(1500);

    const Row heights = world.readWater(0);
    double slopeChange = 0.0, lowlandChange = 0.0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double change = heights.at({x, y})[0] - landAt({x, y});
            if (x >= 4 && x < 30)
                slopeChange += change;
            else if (x >= 33)
                lowlandChange += change;
        }
    EXPECT_LT(slopeChange, -1.0) << "the slope lost " << -slopeChange;
    EXPECT_GT(lowlandChange, 0.5) << "the lowland gained " << lowlandChange;
    // The material came down the slope and stayed in the world.
    const Row sediments = world.readWater(3);
    double carried = 0.0;
    for (int i = 0; i < 64 * 64; ++i)
        carried += sediments.data()[i][1] + sediments.data()[i][0];
    double total = 0.0, start = 0.0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            total += heights.at({x, y})[0];
            start += landAt({x, y});
        }
    EXPECT_NEAR(total + carried, start, start * 1e-6);
}

TEST_F(WaterFlowTest, DryCliffsSlumpAsFarAsTheirMaterialAllows) {
    struct Case {
        const char* name;
        float dirt, rockType;
        bool iced;
        bool slumps;
    };
    const Case cases[] = {
        {"dirt", 40.0f, 1.0f, false, true},
        {"bare igneous rock", 0.0f, 1.0f, false, false},
        {"bare sandstone", 0.0f, 2.0f, false, false},
        {"bare slate", 0.0f, 3.0f, false, true},
        {"dirt under ice", 40.0f, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterWorld world({64, 64});
        const auto landAt = [](glm::ivec2 p) { return p.x < 32 ? 50.0f : 10.0f; };
        world.write([&](glm::ivec2 p) {
            Cell cell;
            cell.land = landAt(p);
            cell.dirt = c.dirt;
            cell.rockType = c.rockType;
            return cell;
        });
        if (c.iced) {
            Array2D<std::array<float, 8>> ice(world.size, 1);
            for (int i = 0; i < 64 * 64; ++i)
                ice.data()[i][0] = 5.0f;
            world.input("ice").write(ice);
        }
        world.steps(400);

        const Row heights = world.readWater(0);
        double total = 0.0, start = 0.0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                total += heights.at({x, y})[0];
                start += landAt({x, y});
            }
        EXPECT_NEAR(total, start, start * 1e-7);
        const float cliff = heights.at({31, 20})[0] - heights.at({32, 20})[0];
        if (c.slumps) {
            EXPECT_LT(cliff, 20.0f);
            EXPECT_LT(heights.at({31, 20})[0], 50.0f);
            EXPECT_GT(heights.at({32, 20})[0], 10.0f);
        } else {
            // Only the dirt that bare rock weathers into crumbles off it.
            EXPECT_GT(cliff, 39.0f);
        }
    }
}

TEST_F(WaterFlowTest, TheFlowDirectionCodeNamesTheNeighbourTheWaterRunsTo) {
    // Codes as the exporters read them: 0 (0, -1), 1 (+1, 0), 2 (0, +1), 3 (-1, 0).
    struct Case {
        const char* slope;
        glm::vec2 fall; // the way the land falls
        int code;
    };
    const Case cases[] = {
        {"falling along -y", {0.0f, -1.0f}, 0},
        {"falling along +x", {1.0f, 0.0f}, 1},
        {"falling along +y", {0.0f, 1.0f}, 2},
        {"falling along -x", {-1.0f, 0.0f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        WaterWorld world({32, 32});
        world.write([&](glm::ivec2 p) {
            Cell cell;
            cell.land = 100.0f - 2.0f * glm::dot(glm::vec2(p), c.fall);
            cell.water = 0.5f;
            return cell;
        });
        world.steps(3);
        const Row flows = world.readWater(1);
        const Row directions = world.readWater(2);
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x) {
                ASSERT_EQ(directions.at({x, y})[0], float(c.code)) << x << "," << y;
                const auto& out = flows.at({x, y});
                for (int i = 0; i < 4; ++i)
                    if (i == c.code)
                        ASSERT_GT(out[i], 0.0f) << x << "," << y;
                    else
                        ASSERT_EQ(out[i], 0.0f) << x << "," << y << " flow " << i;
            }
    }

    // Where nothing flows out, the code stays what it was and stays valid.
    WaterWorld still({32, 32});
    still.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 10.0f;
        cell.water = p.x < 16 ? 1.0f : 0.0f;
        cell.flowDirection = p.y < 16 ? 1.0f : 3.0f;
        return cell;
    });
    still.steps(1);
    const Row directions = still.readWater(2);
    EXPECT_EQ(directions.at({30, 4})[0], 1.0f);
    EXPECT_EQ(directions.at({30, 28})[0], 3.0f);
    // The water's front flows on towards +x.
    EXPECT_EQ(directions.at({15, 4})[0], 1.0f);
    EXPECT_EQ(directions.at({15, 28})[0], 1.0f);
}

TEST_F(WaterFlowTest, FloodWaterThatRunsOnDropsItsLoadFasterThanFloodWaterWithNoWayOut) {
    // One step over flood water carrying a unit of load: what the middle cell
    // drops. Rivers running each of the four ways drop alike, whatever code
    // names their direction; a pool with no outflow drops the disconnected
    // ratio of what the sea drops on the same flat ground.
    struct Case {
        const char* ground;
        glm::vec2 fall; // the way the land falls, 0.1 a cell; none on flat ground
        float base;     // the land's height at the origin
        float startDirection;
    };
    const Case cases[] = {
        {"a river running along -y (code 0)", {0.0f, -1.0f}, 20.0f, 1.0f},
        {"a river running along +x (code 1)", {1.0f, 0.0f}, 20.0f, 1.0f},
        {"a river running along +y (code 2)", {0.0f, 1.0f}, 20.0f, 1.0f},
        {"a river running along -x (code 3)", {-1.0f, 0.0f}, 20.0f, 1.0f},
        {"a pool on flat land, last code 1", {0.0f, 0.0f}, 10.0f, 1.0f},
        {"a pool on flat land, last code 0", {0.0f, 0.0f}, 10.0f, 0.0f},
        {"the sea over a flat floor", {0.0f, 0.0f}, -20.0f, 1.0f},
    };
    const glm::ivec2 middle{16, 16};
    std::vector<float> dropped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        WaterWorld world({32, 32});
        world.write([&](glm::ivec2 p) {
            Cell cell;
            cell.land = c.base + 8.0f - 0.1f * glm::dot(glm::vec2(p - middle), c.fall);
            cell.water = 0.5f;
            cell.floodHeight = 0.5f;
            cell.floodSediment = 1.0f;
            cell.flowDirection = c.startDirection;
            return cell;
        });
        world.step();
        dropped.push_back(1.0f - world.readWater(3).at(middle)[0]);
        EXPECT_GT(dropped.back(), 0.0f);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(dropped[std::size_t(i)], dropped[1], 1e-3f * dropped[1]) << cases[i].ground;
    const float ratio = simulationParameters().oceanDisconnectedFloodDepositRatio;
    for (int i = 4; i < 6; ++i)
        EXPECT_NEAR(dropped[std::size_t(i)] / dropped[6], ratio, 1e-3f) << cases[i].ground;
}

TEST_F(WaterFlowTest, EdgeCellsOfAGridNotMadeOfWholeGroupsMoveLikeTheOthers) {
    const glm::ivec2 size{100, 60};
    WaterWorld world(size);
    // A valley along y whose sides mirror each other about its middle.
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 20.0f + 0.8f * std::abs(float(p.x) - 49.5f);
        cell.water = 1.0f;
        return cell;
    });
    world.steps(60);

    for (unsigned row : {0u, 1u, 3u}) {
        const Row values = world.readWater(row);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const auto& cell = values.at({x, y});
                const auto& middleRow = values.at({x, 30});
                const auto& mirrored = values.at({size.x - 1 - x, y});
                for (int c = 0; c < 4; ++c) {
                    ASSERT_NEAR(cell[c], middleRow[c], 1e-4f) << "row " << row << " cell " << x << "," << y;
                    // The flows to +x and -x (1 and 3) swap in the mirror.
                    const int mirroredChannel = row == 1 && c % 2 == 1 ? 4 - c : c;
                    ASSERT_NEAR(cell[c], mirrored[mirroredChannel], 1e-4f)
                        << "row " << row << " cell " << x << "," << y;
                }
            }
    }
    // The outer columns have drained into the valley.
    const Row heights = world.readWater(0);
    EXPECT_LT(heights.at({99, 59})[1], 0.5f);
    EXPECT_GT(heights.at({49, 59})[1], 1.5f);
}

} // namespace

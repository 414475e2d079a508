/*
 * Checks the estimate of what a world costs in graphics and main memory, and the refusal built on
 * it when a machine cannot hold that world. A side in cells is turned into a config, the config
 * into a cost, and the cost is held against made-up machine figures, so the results do not depend
 * on the computer running the tests. A refusal is an optional text: empty means the world is
 * accepted.
 */
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/Generators/WorldCost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Simulation::Worlds::Generators::MachineLimits;
using Simulation::Worlds::Generators::WorldCost;

// Decimal gigabytes, the unit the refusal texts are matched in: 8 * GB has to read as "8.0 GB".
constexpr std::uint64_t GB = 1000 * 1000 * 1000;

// The side is in cells and the config wants map units, so 512 cells become 8192.
WorldCost costOf(int side) {
    Simulation::Worlds::Config::Root config;
    config.setup.resolution = 16;
    config.setup.dimensions = {side * 16, side * 16};
    return WorldCost::of(config);
}

// Every layer a world holds lives at its side, so the cost grows with its
// cells (the rock-depths volume alone is 1 KiB deep under each cell), over
// the plant stores' first chunks, which are as large at any side.
TEST(WorldCost, GrowsWithTheWorldsCellsFromItsLayers) {
    const WorldCost small = costOf(512), large = costOf(1024), larger = costOf(2048);
    // Subtracting two costs cancels the part that is the same at any side, which leaves the bytes
    // for the 786432 cells added.
    const double cellsAdded = 1024.0 * 1024.0 - 512.0 * 512.0;
    const double perCell = double(large.graphicsBytes - small.graphicsBytes) / cellsAdded;
    EXPECT_GT(perCell, 1024.0 + 500.0) << "the rock-depths volume and the layers are counted";
    // From 1024 to 2048 a side adds 3145728 cells, four times the step before, so the added bytes
    // must also be fourfold.
    EXPECT_NEAR(double(larger.graphicsBytes - large.graphicsBytes) / double(large.graphicsBytes - small.graphicsBytes),
                4.0, 1e-6);
    EXPECT_GT(small.graphicsBytes, std::uint64_t(perCell * 512 * 512)) << "the plant chunks are counted";
    EXPECT_LT(costOf(64).total(), std::uint64_t(100) << 20) << "a small world asks for little";
    EXPECT_GT(small.memoryBytes, 0u);
    // Main memory is compared directly, without differences: twice the side gives four times the
    // bytes, with next to no fixed part.
    EXPECT_NEAR(double(large.memoryBytes) / double(small.memoryBytes), 4.0, 0.01);
}

TEST(MachineLimits, RefuseWhatTheMachineCannotGiveWithTheFigures) {
    struct Case {
        const char* name;
        int side;
        MachineLimits machine;
        // Nothing: accepted; else the words the refusal holds.
        std::vector<std::string> said;
    };
    // The machine's figures are the largest side the driver takes, the free graphics memory and
    // the free main memory, with 0 for a figure not known. Without a graphics figure the world
    // must fit in main memory, so 1024 is refused at 1 GB free; with 8 GB free on the card the
    // same 1 GB is enough.
    const std::vector<Case> cases = {
        {"a small world on a roomy machine", 256, {2048, 0, 16 * GB}, {}},
        {"1024 with 16 GB free and no driver figure", 1024, {2048, 0, 16 * GB}, {}},
        {"1024 with 1 GB free", 1024, {2048, 0, 1 * GB},
         {"This world is 1024 × 1024 cells and needs ", " of memory (", "this computer has 1.0 GB free"}},
        {"2048 past the driver's largest side", 2048, {1024, 0, 64 * GB},
         {"This world is 2048 × 2048 cells", "at most 1024 cells a side"}},
        {"2048 with 8 GB free", 2048, {2048, 0, 8 * GB}, {"2048 × 2048", "this computer has 8.0 GB free"}},
        {"1024 on a card with 8 GB free and 1 GB of memory", 1024, {16384, 8 * GB, 1 * GB}, {}},
        {"2048 on a card with 1 GB free", 2048, {16384, 1 * GB, 64 * GB},
         {"of graphics memory, but the graphics card has 1.0 GB free"}},
        {"any world on a machine that says nothing", 2048, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> refusal = c.machine.refusal({c.side, c.side}, costOf(c.side));
        // This has to stop the case on a mismatch, since the loop below reads the refusal's text.
        ASSERT_EQ(refusal.has_value(), !c.said.empty()) << refusal.value_or("accepted");
        for (const std::string& words : c.said)
            EXPECT_NE(refusal->find(words), std::string::npos) << *refusal;
    }
}

} // namespace

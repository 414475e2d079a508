// What making a world really takes stays within what it is counted for:
// each world is made in a child process of its own, on a context of its own,
// and its peak growth is set against WorldCost. The child makes its context
// after the fork, so this test runs in a process without one (ctest runs
// each test in a process of its own).
#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Generators/WorldCost.h"
#include "Simulation/Worlds/World.h"
#include "Support/PeakMemory.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace Simulation::Worlds;

Config::Root islandOf(int side) {
    Config::Root config;
    config.setup.dimensions = {side * config.setup.resolution, side * config.setup.resolution};
    return config;
}

// The process's own start (a context, the shaders) is no part of a world's
// cost, so what a world of twice the side adds is set against what it is
// counted to add.
TEST(WorldCostMeasured, WhatALargerWorldTakesMoreIsNoMoreThanItIsCountedMore) {
    const TempFolder home;
    const ConfigSupport::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
    std::vector<double> made, counted;
    for (const int side : {256, 512}) {
        SCOPED_TRACE(std::to_string(side) + " a side");
        const auto outcome = TestSupport::runInChild(
            [side] {
                Kit::HeadlessContext context;
                Util::Config settings;
                World world(settings);
                Generators::Factory::create("islands")->createWorld(world, islandOf(side));
                return "made " + std::to_string(world.size.x);
            },
            180);
        EXPECT_EQ(outcome.said, "made " + std::to_string(side));
        const Generators::WorldCost cost = Generators::WorldCost::of(islandOf(side));
        made.push_back(double(outcome.peakGrowthBytes));
        counted.push_back(double(cost.total()));
        std::cout << side << " a side: made with " << made.back() / 1e6 << " MB; counted "
                  << cost.graphicsBytes / 1e6 << " MB of layers and " << cost.memoryBytes / 1e6 << " MB of grids"
                  << std::endl;
    }
    if (TestSupport::peakMemoryMeaningful) {
        EXPECT_LE(made[1] - made[0], counted[1] - counted[0]);
    }
}

} // namespace

/*
 * Runs a whole world frame by frame and checks two things about its stores: that waterOffset and
 * landHeight get their layers without being asked for, and that the generation of trees moves with
 * a simulation step but not while paused. Threads are started before the first update.
 */
#include "RunningWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/WaterOffset.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

using namespace RunningWorldSupport;

namespace {

// The derived stores the world generator registers keep up as the world runs.
class DerivedStoresWorldTest : public GLTest {
protected:
    // Members are built in declaration order: the folder exists before the variable points to it,
    // and the variable is set before the settings are made.
    DerivedStoresWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    // The parameters are shared by the process, so they go back to their defaults for the next
    // test.
    ~DerivedStoresWorldTest() override { simulationParameters() = SimulationParameters(); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

TEST_F(DerivedStoresWorldTest, AFrameBringsTheWaterOffsetAndLandHeightUpToDate) {
    const glm::ivec2 size{64, 64};
    auto world = makeRunningWorld(*settings, size);
    UpdateService* service = world->updateService.get();
    world->startThreads();
    EXPECT_TRUE(world->missingStores().empty());

    auto& waterOffset = service->getStore("waterOffset");
    auto& landHeight = service->getStore("landHeight");
    // The limit of eight frames turns a store that never fills into a failed check and not an
    // endless loop.
    for (int frame = 0; frame < 8 && (waterOffset.entryCount() == 0 || landHeight.entryCount() == 0); ++frame)
        world->update();
    ASSERT_EQ(landHeight.entryCount(), 1u);
    const auto* entry = landHeight.findEntry(1, {0, 0});
    ASSERT_TRUE(entry && entry->layer);
    // The layer has one value more per axis than the world has cells: 65 by 65 here.
    EXPECT_EQ(entry->layer->size, size + 1);
    // The hills' heights are in the land-height layer.
    const WaterWorldSupport::Row heights(entry->layer->readRow(0));
    EXPECT_FLOAT_EQ(heights.at({10, 20})[0], hills({10, 20}));
    EXPECT_EQ(waterOffset.entryCount(), 1u);
}

// The far canopy asks the trees store again only when its generation moved:
// a step moves it, and frames of a paused world leave it.
TEST_F(DerivedStoresWorldTest, TheTreesChangeGenerationWithEveryStepAndNotWhilePaused) {
    auto world = makeRunningWorld(*settings, {32, 32});
    world->startThreads();
    const auto& trees = world->updateService->getStore("trees");
    const std::int32_t firstStep = world->stepCount;
    const std::uint64_t before = trees.generation();
    // A frame need not contain a step, so the loop waits until stepCount moves.
    for (int frame = 0; frame < 8 && world->stepCount == firstStep; ++frame)
        world->update();
    ASSERT_NE(world->stepCount, firstStep) << "a running world steps within a few frames";
    EXPECT_NE(trees.generation(), before);

    world->setPaused(true);
    // Taken after pausing, so changes from the earlier steps do not count.
    const std::uint64_t paused = trees.generation();
    for (int frame = 0; frame < 4; ++frame)
        world->update();
    EXPECT_EQ(trees.generation(), paused);
}

} // namespace

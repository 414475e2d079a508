/*
 * Checks the two systems that work on roads: one measures each building's distance to the
 * settlement along a path, the other counts how many cells of a road no other road has already
 * claimed. The distance tests plug in a path provider with fixed step costs, so sums can be worked
 * out by hand and the cells asked for can be compared. The counting tests write road paths
 * straight into the components and need no provider. Both systems run on countdowns held in their
 * components, so the tests set those by hand to decide which step does the work.
 */
#include "Simulation/Objects/CellMask.h"
#include "Simulation/Objects/PathProvider.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/SoftChecks.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Simulation::Objects;
using Components::Building;
using Components::Road;
using Systems::CalculatesDistance;
using Systems::CalculatesRoads;

// Paths from any cell: three steps along x, the road-aware ones shorter.
class StraightPaths : public PathProvider {
public:
    Path roadPath(glm::ivec2 cell) const override { return path(cell, 0.5f); }
    Path plainPath(glm::ivec2 cell) const override { return path(cell, 1.25f); }

    // Mutable because the path methods are const and still have to record each request. The order
    // of the requests matters to the tests too.
    mutable std::vector<glm::ivec2> asked;

private:
    Path path(glm::ivec2 cell, float step) const {
        asked.push_back(cell);
        // The starting cell costs nothing, so a path sums to two steps: 1.0 along roads and 2.5
        // over land.
        return {{cell, 0.0f, 0}, {cell + glm::ivec2(1, 0), step, 0}, {cell + glm::ivec2(2, 0), step, 0}};
    }
};

class Distances : public ::testing::Test {
protected:
    Distances() { world.registry.heightCache->setDisplayHeightCache(&paths); }

    Entities::Entity measured(Building::Type type, bool usesRoads, bool preview = false) {
        const auto entity = world.addBuilding(type, {10.75f, 20.5f}, 0, preview);
        // A countdown of 0 makes the entity due on the first run.
        world.registry.entities.emplace<CalculatesDistance>(entity, CalculatesDistance{0, usesRoads});
        return entity;
    }
    void run() { CalculatesDistance::run(world.registry.entities, *world.registry.heightCache); }

    SettlementWorld world;
    StraightPaths paths;
};

TEST_F(Distances, SumTheStepsOfThePathTheBuildingUses) {
    const auto alongRoads = measured(Building::FARM, true);
    const auto overLand = measured(Building::MINE, false);
    // Moves the mine one offset along x, so its cell is 128 + 10.75 truncated to 138, while the
    // farm stays at 10.
    world.registry.entities.get<Components::Location>(overLand).position.offset = glm::ivec3(128, 0, 0);
    run();
    EXPECT_DOUBLE_EQ(world.building(alongRoads).distanceToSettlement, 1.0);
    EXPECT_DOUBLE_EQ(world.building(overLand).distanceToSettlement, 2.5);
    // Cells are whole world cells: offset plus local, truncated.
    EXPECT_EQ(paths.asked, (std::vector<glm::ivec2>{{138, 20}, {10, 20}}));
}

TEST_F(Distances, MeasureAgainAfterTheirWaitAndPreviewsEveryStep) {
    const auto placed = measured(Building::FARM, true);
    // Five runs only count this down from 5 to 0; the sixth finds 0 and measures.
    world.registry.entities.get<CalculatesDistance>(placed).ticksUntilUpdate = 5;
    const auto preview = measured(Building::FARM, true, true);
    for (int step = 1; step <= 6; ++step) {
        paths.asked.clear();
        run();
        // The preview every time; the placed building on the sixth step.
        EXPECT_EQ(paths.asked.size(), step == 6 ? 2u : 1u) << "step " << step;
    }
    const int wait = world.registry.entities.get<CalculatesDistance>(placed).ticksUntilUpdate;
    // Measuring sets a new wait of 60 to 89 ticks. The preview's countdown stays at 0, which is
    // why it is due on each run.
    EXPECT_GE(wait, 60);
    EXPECT_LT(wait, 90);
    EXPECT_EQ(world.registry.entities.get<CalculatesDistance>(preview).ticksUntilUpdate, 0);
}

TEST_F(Distances, RoadsKeepACopyOfTheirPathAndReleaseTheOldOne) {
    const auto road = measured(Building::ROAD, false);
    run();
    // This copies the shared pointer, so the list outlives the component's switch to a new one.
    const auto first = world.registry.entities.get<Road>(road).path;
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ(first->back().position, glm::ivec2(12, 20));
    world.registry.entities.get<CalculatesDistance>(road).ticksUntilUpdate = 0;
    run();
    // Whoever still holds the old list keeps it whole.
    EXPECT_NE(world.registry.entities.get<Road>(road).path, first);
    // A count of 1 means the test is the last holder, so neither the component nor the system has
    // kept the old list.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(first->size(), 3u);
}

TEST(DistancesWithoutPaths, AreZeroUntilTheDisplaysHeightCacheArrives) {
    SettlementWorld world;
    const auto road = world.addBuilding(Building::ROAD, {3, 3});
    // Starts away from zero, so the zero below must have been written by the run.
    world.building(road).distanceToSettlement = 40.0;
    world.registry.entities.emplace<CalculatesDistance>(road);
    CalculatesDistance::run(world.registry.entities, *world.registry.heightCache);
    EXPECT_EQ(world.building(road).distanceToSettlement, 0.0);
    // The path must be an empty list rather than null, so the component still holds a list when no
    // provider has been set.
    ASSERT_TRUE(world.registry.entities.get<Road>(road).path);
    EXPECT_TRUE(world.registry.entities.get<Road>(road).path->empty());
    EXPECT_TRUE(softCheckReported("display height cache not found"));
}

class RoadCount : public ::testing::Test {
protected:
    // A road along row y from column x0, one cell a segment.
    Entities::Entity road(int x0, int length, int y = 5) {
        const auto entity = world.addBuilding(Building::ROAD, {float(x0), float(y)});
        Road::Path path;
        for (int x = x0; x < x0 + length; ++x)
            path.push_back({{x, y}, 1.0f, 0});
        // The path goes in as a shared pointer to a const list, the form the component holds, so
        // it cannot be changed in place afterwards.
        world.registry.entities.get<Road>(entity).path = std::make_shared<const Road::Path>(std::move(path));
        world.registry.entities.emplace<CalculatesRoads>(entity);
        return entity;
    }
    double unique(Entities::Entity entity) { return world.registry.entities.get<Road>(entity).uniquePathLength; }
    int& countdown(Entities::Entity entity) {
        return world.registry.entities.get<CalculatesRoads>(entity).refreshCountdown;
    }
    void run() { CalculatesRoads::run(world.registry); }

    SettlementWorld world;
};

TEST_F(RoadCount, SharedCellsCountForTheLowerEntityOnly) {
    const auto low = road(0, 30);
    const auto high = road(20, 15); // ten cells over the first road's
    run();
    EXPECT_EQ(unique(low), 30.0);
    // The second road covers columns 20 to 34 and the first 0 to 29. Columns 20 to 29 belong to
    // the lower entity, which leaves 30 to 34, five cells.
    EXPECT_EQ(unique(high), 5.0);
    for (const auto entity : {low, high}) {
        // A recount gives each road a new wait of 1800 to 1819 steps.
        EXPECT_GE(countdown(entity), 1800);
        EXPECT_LT(countdown(entity), 1820);
    }

    // Once the first road is gone the other counts them at the next recount.
    world.registry.entities.get<Components::Meta>(low).removed = true;
    for (const auto entity : {low, high})
        countdown(entity) = 0;
    run();
    // With the lower road marked removed, all 15 cells count for this one. The removed road is
    // passed over, so it keeps its old 30 instead of dropping to 0.
    EXPECT_EQ(unique(high), 15.0);
    EXPECT_EQ(unique(low), 30.0);
}

TEST_F(RoadCount, TheFirstRoadsCountdownAloneDecides) {
    const auto first = road(0, 10);
    const auto second = road(20, 10);
    // The view walks the newest road first.
    countdown(second) = 3;
    // This road is due, but the newer one leads the view with 3 left, so no recount happens. Both
    // are merely counted down, 0 to -1 and 3 to 2.
    countdown(first) = 0;
    run();
    EXPECT_EQ(unique(first), 0.0);
    EXPECT_EQ(countdown(first), -1);
    EXPECT_EQ(countdown(second), 2);
}

TEST_F(RoadCount, APreviewLeadingTheViewRecountsEveryStep) {
    const auto placed = road(0, 10);
    const auto preview = road(20, 10);
    world.building(preview).preview = true;
    for (int step = 0; step < 3; ++step) {
        // Wiping the result before each run means that the 10 can only come from a recount in that
        // same run.
        world.registry.entities.get<Road>(placed).uniquePathLength = 0.0;
        run();
        EXPECT_EQ(unique(placed), 10.0) << "step " << step;
    }
    // The preview sets off the recount but gets no length itself, and its countdown is not
    // renewed: three runs leave it at -3.
    EXPECT_EQ(unique(preview), 0.0);
    EXPECT_EQ(countdown(preview), -3);
}

TEST_F(RoadCount, RoadWithoutAPathCountsNothing) {
    const auto bare = world.addBuilding(Building::ROAD, {1, 1});
    world.registry.entities.emplace<CalculatesRoads>(bare);
    // A stale length must be overwritten with 0 when the road has no path, not left standing.
    world.registry.entities.get<Road>(bare).uniquePathLength = 7.0;
    run();
    EXPECT_EQ(unique(bare), 0.0);
}

} // namespace

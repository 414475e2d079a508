/*
 * Checks the spatial index that answers radius and ray queries over objects with a Location.
 * Radius queries go through square cells on x and z and can also measure to each object's box; ray
 * queries go through a tree that upkeep refits. Objects are made in the registry first and entered
 * in the index as a separate step, after which a changed Location must be reported through update.
 * Fixed cases pin the edges of cells, boxes and the world, and two randomised tests compare the
 * index with a plain scan over the same objects.
 */
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/HashObjectCache.h"

#include "Simulation/Objects/SoftChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Simulation::Objects::HashObjectCache;
using Simulation::Objects::Components::Location;
using Handle = Entities::Handle;

// Gives each test an empty registry and an index with cells 16 wide.
class SpatialIndex : public ::testing::Test {
protected:
    // Only creates the object; the caller has to add it to the index. The position is the middle
    // of the box in x and z but its base in y: at y 10 with a height of 4 the box spans 10 to 14.
    Handle place(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), glm::ivec3 offset = glm::ivec3(0)) {
        Handle handle(registry, registry.create());
        auto& location = handle.emplace<Location>(position);
        location.size = size;
        location.position.offset = offset;
        return handle;
    }
    // Without precise, an object is found when it shares a cell the query visits; with it, its box
    // must also lie within the radius.
    std::vector<Handle> near(glm::vec3 centre, float radius, bool precise) {
        std::vector<Handle> result;
        index.queryRadius(result, Location(centre), radius, precise);
        return result;
    }
    std::vector<Handle> alongRay(glm::vec3 origin, glm::vec3 direction) {
        std::vector<Handle> result;
        index.queryRay(result, origin, direction);
        return result;
    }

    // Declared before the index so that it is destroyed after it, since the handles given to the
    // index refer to this registry.
    Entities::Registry registry;
    HashObjectCache index{16};
};

// Truncation makes cell 0 twice as wide as the others: it takes everything between -16 and 16,
// both ends excluded. Elsewhere a coordinate drops to the multiple of 16 nearer zero, as 40.2 does
// to 32.
TEST_F(SpatialIndex, CellsTruncateTowardZeroSoTheFirstNegativeCellIsCellZero) {
    struct Case {
        float coordinate;
        std::int32_t cell;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{15.9f, 0}, Case{16.0f, 16}, Case{-0.5f, 0}, Case{-15.5f, 0},
                          Case{-16.0f, -16}, Case{40.2f, 32}})
        EXPECT_EQ(index.cellOf(c.coordinate), c.cell) << c.coordinate;
}

TEST_F(SpatialIndex, AnObjectOnACellBoundaryIsHeldByBothCellsButFoundOnce) {
    const Handle object = place({8.0f, 0.0f, 8.0f}, {16.0f, 1.0f, 1.0f}); // x from 0 to 16
    index.add(object);
    // The query spans x 19 to 21, so the object is found here only if its edge at exactly 16 also
    // entered it in the next cell.
    EXPECT_EQ(near({20.0f, 0.0f, 8.0f}, 1.0f, false), std::vector<Handle>{object}); // only cell 16
    // This one spans x -4 to 20 and meets the object in cells 0 and 16, so the second meeting has
    // to be dropped.
    EXPECT_EQ(near({8.0f, 0.0f, 8.0f}, 12.0f, false), std::vector<Handle>{object}); // both cells
}

TEST_F(SpatialIndex, RadiusQueriesMakeNoBucketsAndPreciseOnesMeasureToTheBox) {
    const Handle closeBox = place({100.0f, 0.0f, 100.0f}, {6.0f, 1.0f, 6.0f}); // reaches to x 103
    const Handle sameCellFar = place({110.0f, 0.0f, 110.0f});
    index.add(closeBox);
    index.add(sameCellFar);
    const auto before = index.count();

    // A query over empty land must not create the cells it looks into, or the count would grow
    // with each place asked about.
    EXPECT_TRUE(near({1000.0f, 0.0f, 1000.0f}, 30.0f, false).empty());
    EXPECT_EQ(index.count(), before);

    struct Case {
        glm::vec3 centre;
        float radius;
        bool precise;
        std::vector<Handle> expected;
    };
    const Case cases[] = {
        // Sharing a visited cell is enough without precise.
        {{105.0f, 0.0f, 100.0f}, 1.0f, false, {closeBox, sameCellFar}},
        // The centre lies 2.5 from the box though 5 from its position.
        {{105.5f, 0.0f, 100.0f}, 3.0f, true, {closeBox}},
        {{105.5f, 0.0f, 100.0f}, 2.0f, true, {}},
    };
    for (const Case& c : cases) {
        // The result is compared unsorted, so the first case also relies on objects of one cell
        // coming back in the order they were added.
        auto found = near(c.centre, c.radius, c.precise);
        EXPECT_EQ(found, c.expected) << c.radius << " precise " << c.precise;
    }
}

TEST_F(SpatialIndex, OffsetsCountTowardTheWorldPosition) {
    const Handle object = place({3.0f, 0.0f, 3.0f}, glm::vec3(1.0f), {256, 0, 512});
    index.add(object);
    // The world position is offset plus local: 256 + 3 = 259 and 512 + 3 = 515. The local position
    // alone must find nothing.
    EXPECT_EQ(near({259.0f, 0.0f, 515.0f}, 1.0f, true), std::vector<Handle>{object});
    EXPECT_TRUE(near({3.0f, 0.0f, 3.0f}, 1.0f, false).empty());
}

TEST_F(SpatialIndex, RemovingAnUnknownObjectIsReportedAndChangesNothing) {
    const Handle kept = place({50.0f, 0.0f, 50.0f});
    index.add(kept);
    // Placed exactly where the kept object is but never added, so a removal that went by position
    // would take out the wrong one.
    const Handle stranger = place({50.0f, 0.0f, 50.0f});
    index.remove(stranger);
    EXPECT_TRUE(softCheckReported("Removing object that is not already here"));
    EXPECT_EQ(near({50.0f, 0.0f, 50.0f}, 1.0f, false), std::vector<Handle>{kept});
}

TEST_F(SpatialIndex, UpdateMovesAnObjectToItsNewCells) {
    const Handle object = place({10.0f, 0.0f, 10.0f});
    index.add(object);
    // The old position is overwritten before update is called, so the index cannot work out the
    // cells to leave from the Location and needs its own record of them.
    object.get<Location>().position.local = {300.0f, 0.0f, 300.0f};
    index.update(object);
    EXPECT_TRUE(near({10.0f, 0.0f, 10.0f}, 2.0f, false).empty());
    EXPECT_EQ(near({300.0f, 0.0f, 300.0f}, 2.0f, false), std::vector<Handle>{object});
    index.remove(object);
    EXPECT_TRUE(near({300.0f, 0.0f, 300.0f}, 2.0f, false).empty());
}

TEST_F(SpatialIndex, RaysTestTheWholeLineAndNeedADirection) {
    const Handle object = place({200.0f, 10.0f, 200.0f}, {4.0f, 4.0f, 4.0f});
    const Handle elsewhere = place({600.0f, 10.0f, 200.0f});
    index.add(object);
    index.add(elsewhere);
    struct Case {
        glm::vec3 origin, direction;
        std::vector<Handle> expected;
    };
    const Case cases[] = {
        {{200.0f, 100.0f, 200.0f}, {0.0f, -1.0f, 0.0f}, {object}},
        // Pointing away, the line behind the origin still crosses the box.
        {{200.0f, 100.0f, 200.0f}, {0.0f, 1.0f, 0.0f}, {object}},
        {{200.0f, 100.0f, 200.0f}, {0.0f, 1e-4f, 0.0f}, {}},
        {{400.0f, 100.0f, 400.0f}, {0.0f, -1.0f, 0.0f}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alongRay(c.origin, c.direction), c.expected) << c.direction.y;
    for (int i = 0; i < 10; ++i)
        index.maintain();
    // After refitting, a level ray through the object above its base still finds it.
    EXPECT_EQ(alongRay({200.0f, 100.0f, 200.0f}, {0.0f, -1.0f, 0.0f}), std::vector<Handle>{object});
    // At y 13 the ray passes through the box from 10 to 14. The other object lies on the same line
    // at x 600, but its box ends at y 11, so it must not be returned.
    EXPECT_EQ(alongRay({150.0f, 13.0f, 200.0f}, {1.0f, 0.0f, 0.0f}), std::vector<Handle>{object});
}

TEST_F(SpatialIndex, ClearLeavesOnlyTheRoot) {
    for (int i = 0; i < 20; ++i)
        index.add(place({float(i * 37), 0.0f, float(i * 53)}));
    EXPECT_GT(index.count(), 1u);
    index.clear();
    EXPECT_EQ(index.count(), 1u);
    // The radius of 1000 covers all twenty places, so one object left in a cell would show.
    EXPECT_TRUE(near({300.0f, 0.0f, 500.0f}, 1000.0f, false).empty());
    EXPECT_TRUE(alongRay({300.0f, 100.0f, 500.0f}, {0.0f, -1.0f, 0.0f}).empty());
}

TEST_F(SpatialIndex, ObjectsFarOutsideTheWorldLandOnTheEdgeCells) {
    // The box runs from x -1.5e9 to -0.5e9, wholly below zero, and is held by the edge cell that a
    // query at x 1 visits. Removal has to arrive at the same cells as adding did.
    const Handle huge = place({-1e9f, 0.0f, 5.0f}, {1e9f, 1.0f, 1.0f});
    index.add(huge); // must not walk a billion cells
    EXPECT_EQ(near({1.0f, 0.0f, 5.0f}, 1.0f, false), std::vector<Handle>{huge});
    index.remove(huge);
    EXPECT_TRUE(near({1.0f, 0.0f, 5.0f}, 1.0f, false).empty());
}

// The constructor itself must throw, whatever the exception type, so an index with such a cell
// size never exists.
TEST(SpatialIndexSetup, ACellSizeThatDoesNotSplitTheWorldEvenlyIsRefused) {
    for (int size : {0, -16, 24, 65536})
        EXPECT_ANY_THROW(HashObjectCache{size}) << size;
}

// Random objects moved and removed at random; every precise query must find
// exactly the objects a plain scan finds within the radius of their boxes.
TEST_F(SpatialIndex, PreciseQueriesAgreeWithAScanThroughRandomMoves) {
    // A fixed seed repeats the sequence from run to run. The drawn values may still differ between
    // standard libraries, which does no harm because the expected result is scanned from the same
    // objects.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(0.0f, 600.0f), extent(0.1f, 40.0f), radius(0.5f, 30.0f);
    std::vector<Handle> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(place({coordinate(random), coordinate(random) * 0.1f, coordinate(random)},
                                {extent(random), extent(random), extent(random)}));
        index.add(objects.back());
    }
    for (int round = 0; round < 200; ++round) {
        Handle& moved = objects[std::size_t(round) % objects.size()];
        moved.get<Location>().position.local = {coordinate(random), 0.0f, coordinate(random)};
        index.update(moved);
        // Rounds 0, 7, up to 196 remove 29 of the 300 objects, so at least 271 remain and each of
        // the 200 rounds moves a different one.
        if (round % 7 == 0) {
            index.remove(objects.back());
            objects.pop_back();
        }
        const glm::vec3 centre(coordinate(random), coordinate(random) * 0.1f, coordinate(random));
        const float r = radius(random);
        auto found = near(centre, r, true);
        std::vector<Handle> scanned;
        for (const Handle& object : objects)
            if (Simulation::Objects::ObjectBox::of(object.get<Location>()).squaredDistanceTo(centre) <= r * r)
                scanned.push_back(object);
        // The index returns objects in its own order, so both lists are sorted by entity.
        // Comparing whole lists also catches an object returned twice.
        const auto byEntity = [](const Handle& a, const Handle& b) { return a.entity() < b.entity(); };
        std::sort(found.begin(), found.end(), byEntity);
        std::sort(scanned.begin(), scanned.end(), byEntity);
        ASSERT_EQ(found, scanned) << "round " << round;
    }
}

// A ray finds exactly the objects whose box its line crosses, also those
// entered after upkeep last refit the tree.
TEST_F(SpatialIndex, RaysAgreeWithAScanBeforeAndAfterTheTreeIsRefit) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coordinate(0.0f, 300.0f), extent(0.5f, 20.0f), unit(-1.0f, 1.0f);
    std::size_t hits = 0;
    std::vector<Handle> objects;
    for (int i = 0; i < 400; ++i) {
        objects.push_back(place({coordinate(random), coordinate(random) * 0.2f, coordinate(random)},
                                {extent(random), extent(random), extent(random)}));
        index.add(objects.back());
    }
    // Parents come before their children in the node store, so a refit
    // reaches the root after one round per level.
    for (std::uint32_t i = 0; i < 12 * (index.count() / 500 + 1); ++i)
        index.maintain();
    // Objects entered after the refit, higher than anything before, in cells
    // that exist and in new ones.
    for (int i = 0; i < 100; ++i) {
        // These bases lie at 100 to 160 while the first batch ends below 80, so bounds refitted to
        // the first batch cannot contain them.
        objects.push_back(place({coordinate(random), 100.0f + coordinate(random) * 0.2f, coordinate(random)},
                                {extent(random), extent(random), extent(random)}));
        // No upkeep follows, so adding alone must widen the tree enough for rays to reach the new
        // boxes.
        index.add(objects.back());
    }
    for (int round = 0; round < 200; ++round) {
        // Every box ends below 180, so each ray starts above all objects and heads down through
        // them.
        const glm::vec3 origin(coordinate(random), 300.0f, coordinate(random));
        const glm::vec3 direction(unit(random) * 0.3f, -1.0f, unit(random) * 0.3f);
        auto found = alongRay(origin, direction);
        std::vector<Handle> scanned;
        const Simulation::Objects::HashRay ray{origin, direction};
        for (const Handle& object : objects) {
            const auto box = Simulation::Objects::ObjectBox::of(object.get<Location>());
            if (ray.crosses(box.low, box.high))
                scanned.push_back(object);
        }
        const auto byEntity = [](const Handle& a, const Handle& b) { return a.entity() < b.entity(); };
        std::sort(found.begin(), found.end(), byEntity);
        std::sort(scanned.begin(), scanned.end(), byEntity);
        ASSERT_EQ(found, scanned) << "round " << round;
        hits += found.size();
    }
    EXPECT_GT(hits, 50u); // the rays do meet objects
}

} // namespace

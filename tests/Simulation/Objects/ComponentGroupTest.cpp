/*
 * Checks how a ComponentGroup copies the listed components of a group's members out of the
 * registry and answers lookups from those copies. Each test creates the members first, then a
 * group entity that lists them, then the snapshot from the group's handle and a component list.
 * Lookups go by member index, and a wrong index or an unlisted type is reported through the soft
 * checks.
 */
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"

#include "Simulation/Objects/SoftChecks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Simulation::Objects;
using namespace Simulation::Objects::Components;

class Snapshot : public ::testing::Test {
protected:
    Entities::Entity member(glm::vec3 local, std::int32_t subType) {
        const auto entity = registry.create();
        registry.emplace<Location>(entity, local);
        auto& meta = registry.emplace<Meta>(entity, BUILDING);
        meta.subType = subType;
        // The level is one above the sub type, so sub types 2 and 4 give levels 3 and 5, apart
        // from the default of 1.
        registry.emplace<Building>(entity).level = subType + 1;
        return entity;
    }
    Entities::Handle group(std::vector<std::uint64_t> members) {
        const auto entity = registry.create();
        registry.emplace<Group>(entity, glm::ivec2(128, 256), glm::ivec2(128, 128), BUILDING, std::move(members));
        return {registry, entity};
    }

    Entities::Registry registry;
    // Meta is left out although each member has one, so that asking a snapshot for it is a miss.
    const std::vector<ComponentInfo> components{ComponentInfo::get<Location>(), ComponentInfo::get<Building>(),
                                                ComponentInfo::get<Location>()};
};

TEST_F(Snapshot, CopiesEveryListedComponentInMemberOrder) {
    const auto a = member({10.0f, 0.0f, 10.0f}, 2);
    const auto b = member({1.0f, 0.0f, 2.0f}, 2);
    const auto c = member({5.0f, 0.0f, 5.0f}, 4);
    ComponentGroup snapshot(group({a, b, c}), components);

    EXPECT_EQ(snapshot.caches.size(), 2u); // the repeated Location makes one cache
    EXPECT_EQ(snapshot.count, 3);
    EXPECT_EQ(snapshot.nextIndex, 3);
    EXPECT_EQ(snapshot.type, BUILDING);
    EXPECT_EQ(snapshot.position, glm::ivec2(128, 256));
    ASSERT_EQ(snapshot.entities.size(), 3u);
    const std::uint64_t expected[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snapshot.entities[i].entity, expected[i]);
        EXPECT_EQ(snapshot.entities[i].index, i);
        EXPECT_EQ(snapshot.get<Location>(i).position.local, registry.get<Location>(expected[i]).position.local);
        EXPECT_EQ(snapshot.get<Building>(i).level, registry.get<Building>(expected[i]).level);
    }
    EXPECT_EQ(snapshot.subTypes, (std::set<std::int32_t>{2, 4}));

    registry.get<Building>(a).level = 99; // a snapshot does not follow the registry
    // Member a had sub type 2, so its copied level is 3; the const reference puts the const lookup
    // to the test too.
    const ComponentGroup& reader = snapshot;
    EXPECT_EQ(reader.get<Building>(0).level, 3);
}

// Size 1 reaches one unit to each side, so the member spans 9 to 11 in x and z and -1 to 1 in y.
// United with the origin, x and z run from 0 to 11: centre 5.5, half width 5.5. In y the centre
// stays 0 and the half width 1.
TEST_F(Snapshot, TheBoxUnitesTheMembersHalfWidthBoxesWithTheLocalOrigin) {
    ComponentGroup snapshot(group({member({10.0f, 0.0f, 10.0f}, 0)}), components);
    EXPECT_EQ(snapshot.center, glm::vec3(5.5f, 0.0f, 5.5f));
    EXPECT_EQ(snapshot.extent, glm::vec3(5.5f, 1.0f, 5.5f));
}

TEST_F(Snapshot, MissesAreReportedAndAnswerWithDefaults) {
    ComponentGroup empty(group({}), components);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.subTypes.empty());
    EXPECT_EQ(empty.center, glm::vec3(0.0f));
    EXPECT_EQ(empty.extent, glm::vec3(0.0f));

    struct Case {
        std::int32_t index;
    };
    ComponentGroup one(group({member({1.0f, 0.0f, 1.0f}, 0)}), components);
    for (const Case& c : {Case{-1}, Case{1}}) {
        EXPECT_EQ(one.get<Location>(c.index).size, glm::vec3(1.0f)) << c.index;
        EXPECT_EQ(one.get<Building>(c.index).level, 1) << c.index;
    }
    // Without members even index 0 is out of range.
    EXPECT_EQ(empty.get<Location>(0).rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(softCheckReported("ComponentCache index out of bounds"));

    EXPECT_EQ(one.get<Meta>(0).type, NOTHING);
    EXPECT_EQ(one.get<Meta>(0).type, NOTHING);
    EXPECT_TRUE(softCheckReported("Could not find component"));
}

TEST_F(Snapshot, ARoadsPathIsSharedAndReleasedWithTheSnapshot) {
    const auto road = member({0.0f, 0.0f, 0.0f}, 0);
    auto path = std::make_shared<Road::Path>(Road::Path{{{1, 2}, 0.0f, 0}});
    registry.emplace<Road>(road, 3.0, path);
    std::weak_ptr<const Road::Path> watch = path;
    // Once the local pointer is gone, the registry's Road holds the path, so after the destroy
    // below only the snapshot's own share can keep it alive.
    path.reset();
    {
        ComponentGroup snapshot(group({road}), {ComponentInfo::get<Road>()});
        // The move has to hand the share over: a dropped one would end the path too early, a
        // leaked one would keep it past the block.
        ComponentGroup moved = std::move(snapshot);
        EXPECT_EQ(moved.get<Road>(0).uniquePathLength, 3.0);
        EXPECT_EQ(moved.get<Road>(0).path, watch.lock());
        registry.destroy(road);
        EXPECT_FALSE(watch.expired()); // the snapshot still holds it
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace

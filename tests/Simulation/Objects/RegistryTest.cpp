/*
 * Checks the object registry through a stub spatial index that records calls, and through the
 * registry's own caches. The fixture gives the registry the stub but keeps a pointer to it, so the
 * tests can create, destroy and replace objects and then compare component values, entity validity
 * and the calls the index received. The last two tests pass in fetch responses instead and look at
 * what reaches the data cache and the height grid. The layer test builds a registry for each case,
 * so the fixture's stub plays no part there.
 */
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace Simulation::Objects;
using namespace Simulation::Objects::Components;

// Counts what the registry asks of the spatial index.
class CountingIndex : public ObjectCache {
public:
    void add(const Handle&) override { ++adds; }
    void update(const Handle&) override {}
    // Stores the id rather than the handle, so a test can still compare it once the object has
    // been destroyed.
    void remove(const Handle& object) override { removed.push_back(object.entity()); }
    void clear() override {}
    void queryRadius(std::vector<Handle>&, const Location&, float, bool) override {}
    void queryRay(std::vector<Handle>&, glm::vec3, glm::vec3) override {}

    int adds = 0;
    std::vector<Entities::Entity> removed;
};

class ObjectsRegistry : public ::testing::Test {
protected:
    ObjectsRegistry() {
        auto counting = std::make_unique<CountingIndex>();
        // The raw pointer has to be taken before the move, which leaves counting null. The
        // registry owns the index from then on, so this pointer is good only while the registry
        // keeps it.
        index = counting.get();
        registry.objectCache = std::move(counting);
    }

    Registry registry{-1, Registry::World{{64, 64}, 1}};
    CountingIndex* index;
};

TEST_F(ObjectsRegistry, ANewObjectHasItsPlaceAndTypeAndStaysOutOfTheIndex) {
    const Entities::Handle object = registry.createObject({1.0f, 2.0f, 3.0f}, DEER);
    const auto& location = object.get<Location>();
    EXPECT_EQ(location.position.local, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(location.position.offset, glm::ivec3(0));
    EXPECT_TRUE(location.inObjectCache);
    const auto& meta = object.get<Meta>();
    EXPECT_EQ(meta.type, DEER);
    EXPECT_EQ(meta.group, 0u);
    EXPECT_FALSE(meta.removed);
    // The flag checked above is already true although add was not called, so inObjectCache alone
    // does not show that the index has received the object.
    EXPECT_EQ(index->adds, 0);
}

TEST_F(ObjectsRegistry, OnlyObjectsInTheIndexAreTakenOutOfIt) {
    const auto inIndex = registry.createObject({}, TREE).entity();
    const auto outside = registry.createObject({}, BUILDING).entity();
    // Clearing the flag by hand makes the building the one that destroyObject must not report to
    // the index; the tree keeps the true it was created with.
    registry.entities.get<Location>(outside).inObjectCache = false;
    const auto group = registry.createGroup({0, 128}, {128, 128}, TREE, {inIndex});
    EXPECT_EQ(registry.entities.get<Group>(group).entities, std::vector<std::uint64_t>{inIndex});

    registry.destroyObject(inIndex);
    registry.destroyObject(outside);
    registry.destroyEntity(group);
    EXPECT_EQ(index->removed, std::vector<Entities::Entity>{inIndex});
    for (auto entity : {inIndex, outside, group})
        EXPECT_FALSE(registry.entities.valid(entity));
}

TEST_F(ObjectsRegistry, ReplacingTheEntitiesMakesTheReservedObjectFirst) {
    registry.createObject({5.0f, 5.0f, 5.0f}, DEER);
    registry.replace(Entities::Registry());
    // The registry passed in was empty, so the one entity comes from replace itself, and the deer
    // is gone.
    EXPECT_EQ(registry.entities.size(), 1u);
    ASSERT_TRUE(registry.entities.valid(0));
    EXPECT_EQ(registry.entities.get<Meta>(0).type, NOTHING);
    EXPECT_EQ(registry.entities.get<Location>(0).position.local, glm::vec3(0.0f));
}

TEST_F(ObjectsRegistry, TheEntityListNamesObjectsThenGroups) {
    // Replacing first fixes the ids the expected text depends on: the reserved object is 0, the
    // tree 1 and the group 2.
    registry.replace(Entities::Registry());
    const auto tree = registry.createObject({}, TREE).entity();
    const auto group = registry.createGroup({0, 0}, {128, 128}, TREE, {tree});
    registry.entities.get<Meta>(tree).group = group;
    std::ostringstream out;
    registry.outputEntityDebug(out);
    EXPECT_EQ(out.str(), "entity=0 type=NOTHING group.id=0\n"
                         "entity=1 type=TREE group.id=2\n"
                         "group=2\n");
}

TEST_F(ObjectsRegistry, WaterLayersFeedTheHeightGridAsWellAsTheDataCache) {
    using Simulation::Data::Array2D;
    struct Case {
        std::string name;
        bool heights, offsets;
    };
    for (const Case& c : {Case{"water", true, false}, Case{"waterOffset", false, true}, Case{"trees", false, false}}) {
        // A new registry for each case keeps the water case's heights from showing up in the later
        // ones.
        Registry fresh(-1, Registry::World{{8, 8}, 1});
        auto array = std::make_unique<Array2D<Simulation::Data::Layers::WaterOffsetFormat>>(glm::ivec2(8, 8), 1);
        // The values are the same for each layer, so only the name decides where they go. For
        // waterOffset the first two of the four come back as the offset 0.25, -0.5.
        array->at({2, 3}).values = {0.25f, -0.5f, 0.0f, 0.0f};
        Simulation::Data::FetchResponse response({c.name, 1, {0, 0}}, 0, std::move(array), nullptr, 0);
        fresh.handleFetchResponse(response);

        EXPECT_TRUE(fresh.dataCache->has(c.name, 1, 0, {0, 0})) << c.name;
        EXPECT_EQ(fresh.heightCache->grid.getHeights().hasData, c.heights) << c.name;
        const glm::vec2 offset = fresh.heightCache->grid.waterOffset({2, 3});
        EXPECT_EQ(offset, c.offsets ? glm::vec2(0.25f, -0.5f) : glm::vec2(0.0f)) << c.name;
    }
}

TEST_F(ObjectsRegistry, AnUnservedRequestLeavesItsWaitersWaiting) {
    Simulation::Data::FetchResponse failed({"water", 1, {0, 0}}, 0, nullptr, nullptr, 0, "no such store");
    // A response with no array must be taken without storing an entry, or has would report the
    // failed fetch as data.
    registry.handleFetchResponse(failed);
    EXPECT_FALSE(registry.dataCache->has("water", 1, 0, {0, 0}));
    EXPECT_FALSE(registry.heightCache->grid.getHeights().hasData);
}

} // namespace

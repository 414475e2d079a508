/*
 * Tests how a registry stores components and gives them back: adding, removing and refusing
 * misuse, walking views over several types, recreating entities from given ids, calling
 * construction listeners, copying, and access through handles. The small types at the top differ
 * in shape on purpose of the checks: plain aggregates, one with a constructor, and empty markers.
 * Many expectations depend on storage order, because removal fills a gap with the last element and
 * views walk backwards.
 */
#include "Platform/Entities/Handle.h"
#include "Platform/Entities/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct Position {
    float x = 0, y = 0;
};
struct Name {
    std::string text;
};
// The constructor makes this a non-aggregate without a default, so emplace has to call it with the
// argument; Position and Name are filled as aggregates instead.
struct Speed {
    explicit Speed(float value) : value(value) {}
    float value;
};
// An empty type has no data to hand out: each() passes no argument for it, and only its presence
// counts.
struct Marked {};
struct Other {};

// Takes an existing view, so a caller can walk the same one again after changing the registry.
std::vector<Entities::Entity> visit(Entities::View<Position>& view) {
    std::vector<Entities::Entity> seen;
    for (auto entity : view)
        seen.push_back(entity);
    return seen;
}

TEST(EntityStorage, ComponentsFollowTheirEntityThroughSwapAndPop) {
    Entities::Registry registry;
    std::vector<Entities::Entity> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(registry.create());
        registry.emplace<Position>(ids.back(), float(i), float(i * 10));
    }
    // Removing entity 1 from the order 0 1 2 3 4 moves the last one into its place, giving 0 4 2
    // 3; ending entity 3 leaves 0 4 2. The loop below confirms that the moved component is still
    // found through its own entity.
    EXPECT_EQ(registry.remove<Position>(ids[1]), 1u);
    EXPECT_EQ(registry.remove<Position>(ids[1]), 0u); // already gone
    registry.destroy(ids[3]);
    for (int i : {0, 2, 4}) {
        ASSERT_TRUE(registry.all_of<Position>(ids[i])) << i;
        EXPECT_EQ(registry.get<Position>(ids[i]).x, float(i));
        EXPECT_EQ(registry.get<Position>(ids[i]).y, float(i * 10));
    }
    EXPECT_EQ(registry.try_get<Position>(ids[1]), nullptr);
    EXPECT_EQ(registry.storage<Position>().size(), 3u);
}

TEST(EntityStorage, MisuseIsRefusedRatherThanCorruptingTheStorage) {
    Entities::Registry registry;
    const auto id = registry.create();
    registry.emplace<Position>(id, 1.0f, 2.0f);
    // A second component of the same type is refused, not replaced; emplace_or_replace is the call
    // for that.
    EXPECT_THROW(registry.emplace<Position>(id), Entities::Misuse);
    EXPECT_THROW(registry.get<Name>(id), Entities::Misuse);
    registry.destroy(id);
    EXPECT_THROW(registry.emplace<Position>(id), Entities::Misuse);
    EXPECT_THROW(std::as_const(registry).get<Speed>(id), Entities::Misuse);
    // Ending the entity took its component along, and the refused emplace afterwards left nothing
    // behind.
    EXPECT_EQ(registry.storage<Position>().size(), 0u);
}

TEST(EntityStorage, AStaleIdDoesNotSeeTheComponentsOfItsSlotsNextEntity) {
    Entities::Registry registry;
    const auto old = registry.create();
    registry.destroy(old);
    const auto reused = registry.create();
    // Without reuse of the slot the checks below would prove nothing, so the test stops here if it
    // does not happen.
    ASSERT_EQ(Entities::indexOf(reused), Entities::indexOf(old));
    registry.emplace<Position>(reused);
    EXPECT_FALSE(registry.all_of<Position>(old));
    EXPECT_EQ(registry.try_get<Position>(old), nullptr);
}

TEST(EntityStorage, AllOfAndAnyOfAcrossTypes) {
    Entities::Registry registry;
    const auto both = registry.create();
    const auto one = registry.create();
    const auto none = registry.create();
    registry.emplace<Position>(both);
    registry.emplace<Marked>(both);
    registry.emplace<Marked>(one);
    struct Case {
        Entities::Entity entity;
        bool all, any;
    };
    for (const Case& c : {Case{both, true, true}, Case{one, false, true}, Case{none, false, false}}) {
        EXPECT_EQ((registry.all_of<Position, Marked>(c.entity)), c.all);
        EXPECT_EQ((registry.any_of<Position, Marked>(c.entity)), c.any);
    }
    EXPECT_FALSE(std::as_const(registry).all_of<Other>(both)); // a type never stored
}

TEST(EntityStorage, ConstructorsAndAggregatesAreBothBuilt) {
    Entities::Registry registry;
    const auto id = registry.create();
    EXPECT_EQ(registry.emplace<Speed>(id, 2.5f).value, 2.5f);
    EXPECT_EQ(registry.emplace<Name>(id, "deer").text, "deer");
    EXPECT_EQ(registry.emplace_or_replace<Name>(id, "bear").text, "bear");
    EXPECT_EQ(registry.get<Name>(id).text, "bear");
    // Repeating the call for an empty type must not add a second entry.
    registry.emplace_or_replace<Marked>(id);
    registry.emplace_or_replace<Marked>(id);
    EXPECT_EQ(registry.storage<Marked>().size(), 1u);
}

TEST(EntityViews, VisitOnlyEntitiesWithEveryTypeFromTheSmallestStorageBackwards) {
    Entities::Registry registry;
    std::vector<Entities::Entity> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(registry.create());
        registry.emplace<Position>(ids.back(), float(i));
    }
    // Marked is the smaller storage, three entries against six, so it leads the walk. Backwards it
    // gives the entity without a position, which is skipped, then ids[1], then ids[4].
    registry.emplace<Marked>(ids[4]);
    registry.emplace<Marked>(ids[1]);
    registry.emplace<Marked>(registry.create()); // no position

    auto view = registry.view<Position, Marked>();
    // The hint is the size of the leading storage and so an upper limit: 3 here, though only two
    // entities match.
    EXPECT_EQ(view.size_hint(), 3u);
    std::vector<Entities::Entity> seen;
    for (auto entity : view)
        seen.push_back(entity);
    EXPECT_EQ(seen, (std::vector<Entities::Entity>{ids[1], ids[4]}));

    std::vector<float> xs;
    view.each([&](Position& p) { xs.push_back(p.x); });
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 4.0f}));
    std::vector<Entities::Entity> withIds;
    // The callback may ask for the entity as its first argument; the order stays that of the plain
    // loop.
    view.each([&](Entities::Entity e, Position&) { withIds.push_back(e); });
    EXPECT_EQ(withIds, seen);
}

TEST(EntityViews, RemovingTheVisitedEntityOnTheWayMissesNoOther) {
    Entities::Registry registry;
    for (int i = 0; i < 8; ++i)
        registry.emplace<Position>(registry.create(), float(i));
    auto view = registry.view<Position>();
    int visited = 0;
    // Walking backwards makes this work. When entity 3 ends, the last element, 7, fills its place,
    // but 7 has already been visited. Walking forwards would pass over an element moved into a
    // place already left behind.
    for (auto entity : view) {
        ++visited;
        if (registry.get<Position>(entity).x < 4)
            registry.destroy(entity);
    }
    EXPECT_EQ(visited, 8);
    // The same view is walked again and shows the current state: entities 4 to 7 remain.
    EXPECT_EQ(visit(view).size(), 4u);
    EXPECT_EQ(registry.size(), 4u);
}

TEST(EntityViews, SixTypesAndAMultipleGet) {
    struct A {
        int v = 1;
    };
    struct B {
        int v = 2;
    };
    struct C {};
    struct D {};
    Entities::Registry registry;
    const auto id = registry.create();
    registry.emplace<Position>(id, 3.0f);
    registry.emplace<Name>(id, "x");
    registry.emplace<A>(id);
    registry.emplace<B>(id);
    registry.emplace<C>(id);
    registry.emplace<D>(id);
    auto view = registry.view<Position, Name, A, B, C, D>();
    int count = 0;
    // The empty types C and D still filter the view but get no parameter. The sum checked is 3 + 1
    // + 2.
    view.each([&](Entities::Entity e, Position& p, Name& n, A& a, B& b) {
        EXPECT_EQ(e, id);
        EXPECT_EQ(p.x + float(a.v + b.v), 6.0f);
        EXPECT_EQ(n.text, "x");
        ++count;
    });
    EXPECT_EQ(count, 1);
    // Asking for several types at once gives all of them together, here unpacked into two names.
    auto [a, b] = view.get<A, B>(id);
    EXPECT_EQ(a.v + b.v, 3);
}

TEST(EntityRegistryHints, AnIdReadBackIsRecreatedExactlyAndItsSkippedSlotsStayUsable) {
    Entities::Registry registry;
    // Index 5 and version 3, in a registry that has no slots yet: slots 0 to 4 are skipped and
    // must become free ones.
    const auto wanted = Entities::makeEntity(5, 3);
    EXPECT_EQ(registry.create(wanted), wanted);
    EXPECT_TRUE(registry.valid(wanted));
    EXPECT_EQ(registry.size(), 1u);
    // The slot is taken now: the same hint gives a fresh entity.
    const auto again = registry.create(wanted);
    EXPECT_NE(again, wanted);
    EXPECT_TRUE(registry.valid(again));
    // Slots 0 to 4 (less the one just used) are free, none of them twice.
    std::unordered_set<Entities::Entity> made{again};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(made.insert(registry.create()).second);
    for (auto id : made)
        EXPECT_LT(Entities::indexOf(id), 5u);
    // Slots 0 to 4 are used up and 5 belongs to the hinted entity, so the next is 6. The total is
    // 7: the hinted one, the one made from the taken hint, four from the loop and this one.
    EXPECT_EQ(Entities::indexOf(registry.create()), 6u);
    EXPECT_EQ(registry.size(), 7u);
}

TEST(EntityRegistryHints, AHintedSlotThatWasReleasedIsNotHandedOutTwice) {
    Entities::Registry registry;
    const auto first = registry.create();
    registry.destroy(first);
    // The hint claims slot 0 while it waits for reuse. It must leave the free slots at that
    // moment, or the next create() would hand it out a second time.
    const auto hinted = registry.create(Entities::makeEntity(0, 7));
    EXPECT_EQ(Entities::versionOf(hinted), 7u);
    const auto next = registry.create();
    EXPECT_NE(Entities::indexOf(next), 0u);
}

TEST(EntityRegistryHints, IdsBeyondTheBoundAreRefused) {
    Entities::Registry registry;
    // The bound itself is already out of range, so the highest usable index is maxIndex - 1.
    for (auto id : {Entities::makeEntity(Entities::maxIndex, 0), Entities::makeEntity(0xffffffffu, 1)})
        EXPECT_THROW(registry.create(id), Entities::IdOutOfRange);
    EXPECT_EQ(registry.size(), 0u);
    // A null hint counts as no hint and gives an ordinary new entity.
    EXPECT_NE(registry.create(Entities::null), Entities::null);
}

TEST(EntityRegistrySignals, ConstructionListenersSeeTheNewComponent) {
    Entities::Registry registry;
    std::vector<float> seen;
    // The listener reads the component back from the registry, so it must be called after the
    // component is stored, not before.
    const auto connection = registry.onConstruct<Position>(
        [&](Entities::Registry& r, Entities::Entity e) { seen.push_back(r.get<Position>(e).x); });
    registry.emplace<Position>(registry.create(), 7.0f);
    registry.emplace<Name>(registry.create(), "not watched");
    registry.disconnectConstruct<Position>(connection);
    registry.emplace<Position>(registry.create(), 8.0f);
    // Only the 7 arrives: the Name belongs to another type, and the 8 comes after the disconnect.
    EXPECT_EQ(seen, (std::vector<float>{7.0f}));
}

TEST(EntityRegistryCopies, ACopyOwnsItsComponents) {
    Entities::Registry registry;
    const auto id = registry.create();
    registry.emplace<Name>(id, "tree");
    registry.emplace<Marked>(id);
    Entities::Registry copy = registry;
    // Text is changed and a marker removed in the copy only; the original must show neither
    // change.
    copy.get<Name>(id).text = "shrub";
    copy.remove<Marked>(id);
    EXPECT_EQ(registry.get<Name>(id).text, "tree");
    EXPECT_TRUE(registry.all_of<Marked>(id));
    Entities::Registry moved = std::move(copy);
    EXPECT_EQ(moved.get<Name>(id).text, "shrub");
    // The target has just been moved from and must become fully usable again through the
    // assignment.
    copy = moved; // assignment after a move
    EXPECT_EQ(copy.get<Name>(id).text, "shrub");
    // Clearing the source afterwards shows that the assigned registry holds its own entities.
    moved.clear();
    EXPECT_EQ(moved.size(), 0u);
    EXPECT_EQ(moved.storage<Name>().size(), 0u);
    EXPECT_EQ(copy.size(), 1u);
}

TEST(EntityHandles, AHandleReachesItsEntitysComponents) {
    Entities::Registry registry;
    Entities::Handle handle(registry, registry.create());
    handle.emplace<Position>(1.0f, 2.0f);
    EXPECT_TRUE(handle.all_of<Position>());
    EXPECT_EQ(handle.get<Position>().y, 2.0f);
    EXPECT_EQ(handle.try_get<Name>(), nullptr);
    // Two equal handles must hash and compare alike, so the set keeps one.
    std::unordered_set<Entities::Handle> set{handle, handle};
    EXPECT_EQ(set.size(), 1u);
    // This ends the entity itself, not just the handle's link to it.
    handle.destroy();
    EXPECT_FALSE(handle.valid());
    // A default handle was given no registry and must still answer instead of failing.
    EXPECT_FALSE(Entities::Handle().valid());
}

} // namespace

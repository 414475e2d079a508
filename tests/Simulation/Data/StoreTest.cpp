#include "StoreTestSupport.h"

#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace StoreTestSupport;

namespace {

FakeStore::Options resolutions(int minimum, int maximum) {
    FakeStore::Options options;
    options.minResolution = minimum;
    options.maxResolution = maximum;
    return options;
}

TEST(Store, ResolutionCodesRunFromTheMinimumHalvingAndFromOneDoubling) {
    struct Case {
        int minimum, maximum;
        std::set<int> expected;
    };
    const Case cases[] = {
        {-8, 1, {-8, -4, -2, -1, 1}},
        {-16, 16, {-16, -8, -4, -2, -1, 1, 2, 4, 8, 16}},
        {1, 1, {1}},
        {-6, 2, {-6, -3, -1, 1, 2}},
        {3, 12, {3, 6, 12}},
        {1, std::numeric_limits<int>::max(), {}}, // checked by size below: doubling must stop, not overflow
    };
    for (const auto& c : cases) {
        FakeStore store(nullptr, "s", resolutions(c.minimum, c.maximum));
        if (c.maximum == std::numeric_limits<int>::max())
            EXPECT_EQ(store.getResolutions().size(), 31u);
        else
            EXPECT_EQ(store.getResolutions(), c.expected) << c.minimum << ".." << c.maximum;
    }
}

TEST(Store, FirstUpdateCreatesTheEntryAndRunsTheUpdateOnce) {
    FakeStore store(nullptr, "s", {});
    const LayerLookup first = store.update(1, {0, 0});
    ASSERT_TRUE(first.layer);
    EXPECT_TRUE(first.pending.empty());
    EXPECT_EQ(store.runs, 1);
    EXPECT_TRUE(store.isUpdated());

    // A current entry runs nothing and hands out the same layer.
    store.clearUpdated();
    const LayerLookup again = store.update(1, {5, 7});
    EXPECT_EQ(again.layer, first.layer);
    EXPECT_TRUE(again.pending.empty());
    EXPECT_EQ(store.runs, 1);
    EXPECT_FALSE(store.isUpdated());
}

TEST(Store, StaleEntryIsUpdatedOnceAndBecomesCurrent) {
    FakeStore store(nullptr, "s", {});
    store.update(1, {0, 0});
    store.setLevel(2);
    EXPECT_EQ(store.maxLevel(), 2);

    // A lookup hands the stale layer out together with its own key.
    const LayerLookup stale = store.getLayer(1, {0, 0});
    ASSERT_TRUE(stale.layer);
    ASSERT_EQ(stale.pending.size(), 1u);
    EXPECT_EQ(stale.pending[0], (LayerKey{"s", 1, {0, 0}}));

    store.update(1, {0, 0});
    EXPECT_EQ(store.runs, 2);
    EXPECT_EQ(store.levelOf(1, {0, 0}), 0);
    EXPECT_EQ(store.findEntry(1, {0, 0})->updateCount, 2);
}

TEST(Store, EntryWaitingForInputsKeepsItsLevelAndListsThem) {
    FakeStore::Options options;
    options.inputs = {{"missing", 1, {0, 0}}};
    struct NoLayers : Stores::Manager {
        std::shared_ptr<Layers::Layer> findOrUpdateSync(const std::string&, int, glm::ivec2) override { return {}; }
        LayerLookup findLayer(const std::string& name, int resolution, glm::ivec2 offset) override {
            return {nullptr, {{name, resolution, offset}}};
        }
        std::shared_ptr<Kit::gl::TextureBase> findNamedLayer(const std::string&) override { return {}; }
    } manager;
    FakeStore store(&manager, "s", options);

    const LayerLookup created = store.update(1, {0, 0});
    EXPECT_FALSE(created.layer);
    EXPECT_EQ(created.pending, options.inputs);
    // The entry exists (its layer was made) and stays at its level for the retry.
    store.setLevel(1);
    EXPECT_FALSE(store.update(1, {0, 0}).layer);
    EXPECT_EQ(store.levelOf(1, {0, 0}), 1);
    EXPECT_EQ(store.dependencies(1, {0, 0}).pending, options.inputs);
}

TEST(Store, LevelsAreOverwrittenAndAStoreWithoutEntriesIsCurrent) {
    FakeStore store(nullptr, "s", resolutions(1, 2));
    EXPECT_EQ(store.maxLevel(), 0);
    store.update(1, {0, 0});
    store.update(2, {0, 0});
    store.setLevel(3);
    store.setLevel(1);
    EXPECT_EQ(store.maxLevel(), 1);
    EXPECT_EQ(store.levelOf(2, {0, 0}), 1);
}

// A reader that took a layer at one generation may keep it while the
// generation stays: only marking the layers stale moves it, and a store made
// later starts at a generation no store had before.
TEST(Store, TheGenerationMovesOnlyWhenTheLayersAreMarkedStale) {
    FakeStore store(nullptr, "s", resolutions(1, 1));
    const std::uint64_t made = store.generation();
    store.update(1, {0, 0});
    store.setLevel(0);
    EXPECT_EQ(store.generation(), made) << "updates and a level of 0 change nothing a layer holds";
    store.setLevel(1);
    const std::uint64_t stale = store.generation();
    EXPECT_NE(stale, made);
    store.update(1, {0, 0});
    EXPECT_EQ(store.generation(), stale) << "bringing the layer up to date is the change already told";
    const FakeStore replacing(nullptr, "s", resolutions(1, 1));
    EXPECT_NE(replacing.generation(), made);
    EXPECT_NE(replacing.generation(), stale);
}

TEST(Store, PositionTheStoreCannotHoldMakesNoEntry) {
    FakeStore store(nullptr, "s", {});
    for (glm::ivec2 outside : {glm::ivec2(16, 0), glm::ivec2(-1, 0), glm::ivec2(0, 400)}) {
        const LayerLookup result = store.update(1, outside);
        EXPECT_FALSE(result.layer);
        EXPECT_TRUE(result.pending.empty());
    }
    EXPECT_EQ(store.entryCount(), 0u);
    EXPECT_EQ(store.runs, 0);
}

TEST(Store, UnsupportedResolutionThrowsAndTouchesNothing) {
    FakeStore store(nullptr, "s", resolutions(1, 4));
    store.update(1, {0, 0});
    store.setLevel(1);
    EXPECT_THROW(store.update(3, {0, 0}), Exception);
    EXPECT_THROW(store.getLayer(-2, {0, 0}), Exception);
    EXPECT_THROW(store.dependencies(8, {0, 0}), Exception);
    EXPECT_EQ(store.levelOf(1, {0, 0}), 1);
    EXPECT_EQ(store.entryCount(), 1u);
}

TEST(Store, EvictsOnlyTheOldestEntryAndOnlyWhenUnusedForHalfASecond) {
    FakeStore::Options options = resolutions(1, 256);
    options.maxEntries = 8;
    FakeStore store(nullptr, "s", options);
    for (int code = 1; code <= 128; code *= 2)
        store.update(code, {0, 0});
    ASSERT_EQ(store.entryCount(), 8u);

    // All eight used within the last half second: the store grows instead.
    store.nowValue.milliseconds += 400;
    store.update(256, {0, 0});
    EXPECT_EQ(store.entryCount(), 9u);

    // Keep every entry but the first in use, then let time pass.
    store.nowValue.milliseconds += 400;
    for (int code = 2; code <= 256; code *= 2)
        store.getLayer(code, {0, 0});
    store.nowValue.milliseconds += 200;
    store.setLevel(1);
    store.update(256, {0, 0}); // an existing entry: no eviction
    EXPECT_EQ(store.entryCount(), 9u);

    // The first entry is now 1001 ms old, the others at most 201 ms: a new
    // entry evicts exactly that one.
    store.nowValue.milliseconds += 1;
    store.options.singleChunk = false;
    store.update(1, {16, 0});
    EXPECT_EQ(store.entryCount(), 9u);
    EXPECT_EQ(store.findEntry(1, {0, 0}), nullptr);
    EXPECT_NE(store.findEntry(2, {0, 0}), nullptr);
}

} // namespace

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include "Simulation/Objects/SoftChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace Simulation::Objects;
using Simulation::Data::Array2D;
using Simulation::Data::FetchRequest;
using Util::Services::Manager;

// Stands in for the fetch service: keeps what it was asked.
class FetchStandIn : public Util::Services::Service {
public:
    FetchStandIn() : Service("fetch") {}
    std::vector<FetchRequest> requests;

    // The list is not cleared between calls, so the count runs from the start of the test.
    // Requests wait in the queue until this is called, which is why tests call it before reading
    // requests.
    std::size_t received() {
        handleMessages();
        return requests.size();
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        // Messages of other kinds are dropped. The request is copied because the wrapper that owns
        // it is destroyed when this returns.
        if (auto* request = dynamic_cast<FetchRequest*>(message->message.get()))
            requests.push_back(*request);
    }
};

class ObjectDataCache : public ::testing::Test {
protected:
    std::unique_ptr<Array2D<float>> array(float value = 1.0f) {
        auto made = std::make_unique<Array2D<float>>(glm::ivec2(2, 2), 1);
        made->at({0, 0}) = value;
        return made;
    }
    void step(int times = 1) {
        for (int i = 0; i < times; ++i)
            cache.process(6.0f);
    }
    void answer(const DataKey& key) {
        Manager::instance().send(Simulation::Data::makeFetchResponse(
            fetch, cache.getId(), {key.name, key.resolution, key.offset}, key.level, nullptr, array(), 0));
    }
    void worldStepped() {
        Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            Util::Services::MessageKind::WorldStepped, std::make_unique<Util::Services::Message>(), fetch,
            cache.getId()));
    }

    FetchStandIn fetch;
    // Declared after fetch because it takes its id, and therefore destroyed before it.
    DataCache cache{fetch.getId()};
    // The key under which a subscription to ("rainfall", 2, {128, 0}) is filed: subscribe takes no
    // resolution, and the record is found at resolution 0.
    const DataKey watched{"rainfall", 0, 2, {128, 0}};
};

TEST_F(ObjectDataCache, AWatchedLayerIsFetchedAtTheNextStepThenEverySixtyStaleSteps) {
    const auto subscription = cache.subscribe("rainfall", 2, {128, 0});
    step();
    ASSERT_EQ(fetch.received(), 1u);
    EXPECT_EQ(fetch.requests[0].key.name, "rainfall");
    EXPECT_EQ(fetch.requests[0].key.offset, glm::ivec2(128, 0));
    EXPECT_EQ(fetch.requests[0].row, 2); // the level travels as the first value
    EXPECT_EQ(fetch.requests[0].requesterValue, 0);

    step(100); // neither answered nor has the world stepped: none of these count
    answer(watched);
    step(100); // answered, but the world has not stepped since
    EXPECT_TRUE(cache.has("rainfall", 0, 2, {128, 0}));
    EXPECT_EQ(fetch.received(), 1u);

    worldStepped();
    // The 200 earlier steps do not count. With the data answered and the world stepped, 59 steps
    // stay silent and the 60th asks.
    step(59);
    EXPECT_EQ(fetch.received(), 1u);
    step();
    EXPECT_EQ(fetch.received(), 2u);

    worldStepped();
    step(100); // stale, but the last request is unanswered
    EXPECT_EQ(fetch.received(), 2u);
    answer(watched);
    // The 100 steps spent waiting do not count either: the sixty start over from the answer. The
    // world step that came before the answer still makes the data stale, so no new one is needed.
    step(59);
    EXPECT_EQ(fetch.received(), 2u);
    step();
    EXPECT_EQ(fetch.received(), 3u);
}

TEST_F(ObjectDataCache, TheFirstSubscriberDrivesAndTheNextTakesOverWhenItLeaves) {
    // Kept behind a pointer so it can end in the middle of the test; ending the handle is what
    // removes its record.
    auto first = std::make_unique<DataSubscription>(cache.subscribe("rainfall", 2, {128, 0}));
    const auto second = cache.subscribe("rainfall", 2, {128, 0});
    EXPECT_EQ(cache.getSubscriptions().at(watched).size(), 2u);
    step();
    EXPECT_EQ(fetch.received(), 1u); // one request for both
    first.reset();
    step(); // the second record has never fetched: it asks at once
    EXPECT_EQ(fetch.received(), 2u);
    EXPECT_EQ(cache.getSubscriptions().at(watched).size(), 1u);
}

TEST_F(ObjectDataCache, DataLivesWhileAJobOrASubscriberHoldsIt) {
    const DataKey held{"trees", 1, 0, {0, 0}};
    const DataKey loose{"trees", 1, 1, {0, 0}};
    cache.addReference(held);
    cache.addReference(held);
    cache.store("trees", 1, 0, {0, 0}, array());
    cache.store("trees", 1, 1, {0, 0}, array());
    step();
    EXPECT_TRUE(cache.has("trees", 1, 0, {0, 0}));
    EXPECT_FALSE(cache.has("trees", 1, 1, {0, 0})) << "nobody held it";
    // Two references were added, so the first release keeps the data and the second drops it at
    // once, without a step in between.
    cache.releaseReference(held);
    EXPECT_TRUE(cache.has("trees", 1, 0, {0, 0}));
    cache.releaseReference(held);
    EXPECT_FALSE(cache.has("trees", 1, 0, {0, 0}));
    cache.releaseReference(loose); // never referenced: nothing happens

    // The last reference drops the data even while it is watched.
    const auto subscription = cache.subscribe("rainfall", 2, {128, 0});
    cache.addReference(watched);
    cache.store(watched.name, watched.resolution, watched.level, watched.offset, array());
    cache.releaseReference(watched);
    EXPECT_FALSE(cache.has(watched.name, watched.resolution, watched.level, watched.offset));
}

TEST_F(ObjectDataCache, DroppingALayerDropsEveryAreaAndLevelOfIt) {
    const auto subscription = cache.subscribe("trees", 0, {0, 0});
    for (const DataKey& key : {DataKey{"trees", 0, 0, {0, 0}}, DataKey{"trees", 2, 1, {128, 128}},
                               DataKey{"shrubs", 0, 0, {0, 0}}}) {
        cache.addReference(key);
        cache.store(key.name, key.resolution, key.level, key.offset, array());
    }
    // All three keys are referenced and one trees area is watched, yet neither saves the trees
    // data. Of the three stored arrays the shrubs one is left.
    cache.dropAll("trees");
    EXPECT_FALSE(cache.has("trees", 0, 0, {0, 0}));
    EXPECT_FALSE(cache.has("trees", 2, 1, {128, 128}));
    EXPECT_TRUE(cache.has("shrubs", 0, 0, {0, 0}));
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(ObjectDataCache, AnAnswerReplacesTheAreasOldData) {
    cache.addReference(watched);
    cache.store(watched.name, watched.resolution, watched.level, watched.offset, array(1.0f));
    cache.store(watched.name, watched.resolution, watched.level, watched.offset, array(5.0f));
    // The cast gives null both for absent data and for another element type, so the assertion
    // covers both.
    auto* held = dynamic_cast<Array2D<float>*>(cache.get(watched.name, watched.resolution, watched.level, watched.offset));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->at({0, 0}), 5.0f);
    EXPECT_EQ(cache.get("rainfall", 0, 3, {128, 0}), nullptr);
}

TEST_F(ObjectDataCache, BiomeRowsAreKeptAsBiomePoints) {
    cache.addReference(DataKey{"biome", 1, 0, {0, 0}});
    auto bytes = std::make_unique<Array2D<std::array<unsigned char, 4>>>(glm::ivec2(2, 1), 1);
    // Each byte becomes its share of 255: 51 / 255 is 0.2 and 102 / 255 is 0.4. With the values in
    // the second cell, converting just the first would fail.
    bytes->at({1, 0}) = {255, 51, 0, 102};
    cache.store("biome", 1, 0, {0, 0}, std::move(bytes));
    const auto* points =
        dynamic_cast<Array2D<Simulation::Data::Layers::Biomes::BiomePoint>*>(cache.get("biome", 1, 0, {0, 0}));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->at({1, 0}).values, (std::array<float, 4>{1.0f, 0.2f, 0.0f, 0.4f}));
}

TEST_F(ObjectDataCache, LeavingASubscriptionTwiceIsReportedNotFatal) {
    cache.unsubscribe(42, DataKey{"nowhere", 0, 0, {0, 0}});
    EXPECT_TRUE(softCheckReported("do not have subscription"));
    DataSubscription subscription = cache.subscribe("rainfall", 2, {128, 0});
    // The single record passes to the new handle. Both handles are destroyed at the end of the
    // test, so the id of 0 marks the one that has nothing to leave.
    DataSubscription moved = std::move(subscription);
    EXPECT_EQ(subscription.getId(), 0u); // a moved-from handle leaves nothing behind
    EXPECT_EQ(cache.getSubscriptions().at(watched).size(), 1u);
}

TEST_F(ObjectDataCache, AJobsWaitAsksTheFetchServiceForItsLayer) {
    DataCachePrerequisite prerequisite(cache, {"trees", 3, 1, {256, 128}});
    EXPECT_FALSE(prerequisite.isMet());
    auto messages = prerequisite.requests(fetch);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->target, fetch.getId());
    const auto& request = dynamic_cast<const FetchRequest&>(*messages[0]->message);
    EXPECT_EQ(request.key.name, "trees");
    EXPECT_EQ(request.key.resolution, 3);
    EXPECT_EQ(request.row, 1);
    // No step, reference or message is needed: isMet finds the data as soon as it is stored under
    // the same key.
    cache.store("trees", 3, 1, {256, 128}, array());
    EXPECT_TRUE(prerequisite.isMet());
}

} // namespace

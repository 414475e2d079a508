// The display height cache: its reduced grids, block lookups, requests and
// the hand-over of the newest answers.
#include "DisplaySupport.h"

#include "Display/HeightCache.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Platform/Entities/Handle.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Support/WaitUntil.h"
#include "Util/Exception.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace DisplaySupport;
using Display::HeightCache;
namespace Kind = Util::Services::MessageKind;

// Together these mark an entry that no block has written: a minimum at the top of the float range
// and a maximum at the bottom give way to the first real height. The bottom needs lowest(),
// because min() of a float is the smallest positive normal value.
constexpr float highest = std::numeric_limits<float>::max();
constexpr float lowest = std::numeric_limits<float>::lowest();

// A cache whose worker is left unstarted; the test hands the data over.
struct FedCache {
    // Both service ids are the recorder's, so fetches and subscriptions land in one list. The
    // closing false keeps the worker from starting, so pairs are taken on the test's own thread
    // and only when a test asks.
    explicit FedCache(glm::ivec2 size) : cache(fetch.getId(), fetch.getId(), size, 1, false) {}

    // Hands over both halves of a pair and takes them at once, bypassing messages and update(). A
    // failed ASSERT here returns from feed() only; the calling test runs on with the old heights.
    void feed(Heights heights) {
        // Copied out first, since the offsets need the size after the heights have been moved
        // from.
        const glm::ivec2 size = heights.size;
        cache.setPendingHeights(std::move(heights));
        cache.setPendingOffsets(noOffsets(size));
        ASSERT_TRUE(cache.processPending());
    }

    // Sends an answer through the service manager, as a fetch would be answered. The store name in
    // the key tells the cache what the array holds. Tests call update() after this and before
    // processPending().
    void answer(const std::string& store, std::unique_ptr<Simulation::Data::Array2DGeneric> array) {
        Util::Services::Manager::instance().send(Simulation::Data::makeFetchResponse(
            fetch, cache.getId(), {store, 1, {0, 0}}, 0, nullptr, std::move(array), 0));
    }

    // Must stay declared above the cache: members are initialised in declaration order, and the
    // cache's constructor takes this object's id.
    RecordingFetch fetch;
    HeightCache cache;
};

TEST(DisplayHeightCache, GridOfAThousandCellsKeepsTheEntriesPastItsWholeBlocks) {
    // Every cell reads 1; the one cell at (768, 768), the first cell past the
    // last whole block, stands out, so the blocks that reach it show it.
    const Heights heights = heightsOf({1000, 1000}, [](int x, int y) {
        // The first component feeds a block's minimum and the second its maximum, so one odd cell
        // shows in both arrays.
        return x == 768 && y == 768 ? glm::vec2(-5.0f, 50.0f) : glm::vec2(1.0f, 1.0f);
    });
    const HeightCache::HeightGrid grid = HeightCache::buildGrid(heights, 256);
    // 1000 / 256 gives 3 whole blocks a side, nine in all, while 1000 * 1000 / (256 * 256) rounds
    // down to 15. The six entries between the two figures belong to no block.
    ASSERT_EQ(grid.count, 15u);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 3);
    // Entry 8 is row 2 * 3 columns + column 2. Its cells run from 512 to 768 on both axes, because
    // a block includes the first row and column of its neighbours.
    for (std::size_t i = 0; i < 9; ++i) {
        const bool reachesTheCell = i == 8; // block (2, 2) covers up to 768 inclusive
        EXPECT_EQ(grid.minimum[i], reachesTheCell ? -5.0f : 1.0f) << i;
        EXPECT_EQ(grid.maximum[i], reachesTheCell ? 50.0f : 1.0f) << i;
    }
    for (std::size_t i = 9; i < 15; ++i) {
        EXPECT_EQ(grid.minimum[i], highest) << i;
        EXPECT_EQ(grid.maximum[i], lowest) << i;
    }
}

// The maximum is held at sea level, 0, even though the highest cell lies at -3; the minimum keeps
// the true depth. Four cells a side in blocks of 2 make exactly four entries, so the loop meets no
// unwritten one.
TEST(DisplayHeightCache, BlockUnderTheSeaReportsAMaximumOfZero) {
    const HeightCache::HeightGrid grid =
        HeightCache::buildGrid(heightsOf({4, 4}, [](int, int) { return glm::vec2(-20.0f, -3.0f); }), 2);
    for (std::size_t i = 0; i < grid.count; ++i) {
        EXPECT_EQ(grid.minimum[i], -20.0f);
        EXPECT_EQ(grid.maximum[i], 0.0f);
    }
}

TEST(DisplayHeightCache, ChunkResolutionDoublesToABlockSizeThatExists) {
    FedCache fed({512, 512});
    // 3 doubles through 6, 12, 24, 48 and 96 to 192, the first value not below 128.
    EXPECT_EQ(fed.cache.chunkResolution(3), 192) << "before data a request doubles until it reaches 128 or more";
    fed.feed(flatHeights({512, 512}, 7.0f));
    ASSERT_EQ(fed.cache.getLargestBlockSize(), 256);
    // Once data is in, doubling stops at a size that has a grid or at one past the largest. 4 and
    // 64 have none of their own and move up to 8 and 128. 3 never meets a size with a grid and
    // ends at 3 * 128 = 384, beyond 256.
    const struct {
        int requested, expected;
        bool hasGrid;
    } cases[] = {{3, 384, false}, {4, 8, true}, {64, 128, true}, {512, 512, false}, {2, 2, true}, {256, 256, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(fed.cache.chunkResolution(c.requested), c.expected) << c.requested;
        // The range is asked with the size as requested, so 4 must find the grid of 8 by the same
        // doubling. Where no grid is reached the answer is a plain zero range, not an exception.
        const glm::vec2 range = fed.cache.chunkMinMax(c.requested, {0, 0});
        EXPECT_EQ(range, c.hasGrid ? glm::vec2(7.0f, 7.0f) : glm::vec2(0.0f)) << c.requested;
    }
    // Caught by hand because the message matters too: rfind with position 0 returns 0 only when
    // the text starts with the given words.
    try {
        fed.cache.chunkResolution(0);
        ADD_FAILURE() << "a zero resolution must be refused";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind("chunk resolution 0 ", 0), 0u) << error.what();
    }
    EXPECT_THROW(fed.cache.chunkMinMax(-2, {0, 0}), Exception);
    EXPECT_EQ(fed.cache.chunkMinMax(4, {0, 0}), glm::vec2(7.0f)) << "the lock is released after the refusal";
}

TEST(DisplayHeightCache, PositionPastTheRightEdgeIsRefusedNotReadFromTheNextRow) {
    // 600 x 512 cells in blocks of 256: two columns, two rows, four entries.
    // Column 2 of row 0 would be entry 2 by the linear index: row 1's first block.
    FedCache fed({600, 512});
    fed.feed(heightsOf({600, 512}, [](int, int y) { return y >= 256 ? glm::vec2(90.0f) : glm::vec2(10.0f); }));
    // Column 1 of row 0 covers rows 0 to 256 inclusive, and row 256 already holds 90.
    EXPECT_EQ(fed.cache.chunkMinMax(256, {300, 10}), glm::vec2(10.0f, 90.0f)) << "a block reaches into the next row";
    EXPECT_EQ(fed.cache.chunkMinMax(256, {10, 300}), glm::vec2(90.0f));
    // 520 / 256 is column 2, though only columns 0 and 1 are whole.
    EXPECT_EQ(fed.cache.chunkMinMax(256, {520, 10}), glm::vec2(0.0f));
    // The linear index 2 is below the 4 entries, so a check of that index alone would let this
    // position through; the column needs its own check.
    EXPECT_TRUE(assertReported("invalid chunkAt=2, numChunks=4 chunkResolution=256, position=520,10"));
    // Integer division turns -1 / 256 into 0, so the sign has to be tested on the position, not on
    // the column worked out from it.
    EXPECT_EQ(fed.cache.chunkMinMax(256, {-1, 10}), glm::vec2(0.0f));
}

TEST(DisplayHeightCache, RequestsGoOutOnCallsZeroFifteenThirtyInOrder) {
    FedCache fed({8, 8});
    std::vector<int> callsWithRequests;
    for (int call = 0; call < 31; ++call) {
        fed.cache.update();
        // The test counts on take() emptying the recorder; otherwise call 1 would find the
        // messages of call 0 again.
        const auto messages = fed.fetch.take();
        if (messages.empty())
            continue;
        callsWithRequests.push_back(call);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(fetchesOf(messages), (std::vector<std::string>{"water/0", "waterOffset/0"}));
        for (int i = 0; i < 2; ++i) {
            auto* request = dynamic_cast<Simulation::Data::FetchRequest*>(messages[i]->message.get());
            EXPECT_EQ(request->key.resolution, 1);
            EXPECT_EQ(request->requesterValue, 0);
            EXPECT_EQ(messages[i]->sender, fed.cache.getId());
        }
        // The subscription is for roads over the whole map: allChunks stands in for a list, so the
        // chunk list is empty and the chunk size zero.
        EXPECT_EQ(messages[2]->kind, Kind::ChunkSubscribe);
        auto* subscription = dynamic_cast<Simulation::Objects::ChunkSubscribe*>(messages[2]->message.get());
        ASSERT_NE(subscription, nullptr);
        EXPECT_TRUE(subscription->chunks.empty());
        EXPECT_EQ(subscription->types, (std::set<Simulation::Objects::Type>{Simulation::Objects::ROAD}));
        EXPECT_EQ(subscription->chunkSize, glm::ivec2(0));
        EXPECT_TRUE(subscription->allChunks);
    }
    EXPECT_EQ(callsWithRequests, (std::vector<int>{0, 15, 30}));
}

// Two water answers arrive before any pair is taken, so 5 must replace 3 instead of queueing
// behind it. The unknown store carries 99, a height that would stand out if it were mistaken for
// water.
TEST(DisplayHeightCache, NewestWaterAnswerWinsAndOthersChangeNothing) {
    FedCache fed({8, 8});
    fed.answer("water", std::make_unique<Heights>(flatHeights({8, 8}, 3.0f)));
    fed.answer("water", std::make_unique<Heights>(flatHeights({8, 8}, 5.0f)));
    fed.answer("waterOffset", std::make_unique<Offsets>(noOffsets({8, 8})));
    fed.answer("lava", std::make_unique<Heights>(flatHeights({8, 8}, 99.0f)));
    fed.cache.update();
    ASSERT_TRUE(fed.cache.processPending());
    EXPECT_FALSE(fed.cache.processPending()) << "one pair, taken once";
    EXPECT_EQ(fed.cache.height({3.0f, 3.0f}, 0), 5.0f);
    EXPECT_EQ(fed.cache.chunkMinMax(2, {2, 2}), glm::vec2(5.0f));
}

TEST(DisplayHeightCache, AnswerOfTheWrongElementSizeIsDroppedAndTheHeightsStay) {
    FedCache fed({8, 8});
    // Gives the cache a known height first, so that the last check can tell kept heights from lost
    // ones.
    fed.feed(flatHeights({8, 8}, 4.0f));
    using Grass = Simulation::Data::Array2D<Simulation::Data::Layers::Biomes::BiomeGrassFormat>;
    // The array has the right number of cells but another element type. The offsets that follow
    // are good, which leaves the cache with half a pair.
    fed.answer("water", std::make_unique<Grass>(glm::ivec2(8, 8), 1));
    fed.answer("waterOffset", std::make_unique<Offsets>(noOffsets({8, 8})));
    EXPECT_NO_THROW(fed.cache.update());
    EXPECT_TRUE(assertReported("Casting data of different sizes: 4 to 16"));
    EXPECT_FALSE(fed.cache.processPending()) << "no heights arrived, so no pair";
    EXPECT_EQ(fed.cache.height({3.0f, 3.0f}, 0), 4.0f);
}

namespace Components = Simulation::Objects::Components;

// Road objects as the objects service files them into the map's one road group.
struct RoadGroup {
    // The tests fill this by position, so the order of the fields matters: cells, efficiency,
    // preview, enabled, removed.
    struct Road {
        std::vector<glm::ivec2> cells;
        double efficiency = 1.0; // one valid line of this factor
        bool preview = false, enabled = true, removed = false;
    };

    // Makes one entity per road, then a group entity listing their ids. The type goes to each Meta
    // and to the group, while the Building component stays a road, so a group of another type
    // differs in its declared type alone.
    explicit RoadGroup(const std::vector<Road>& roads, Simulation::Objects::Type type = Simulation::Objects::ROAD) {
        std::vector<std::uint64_t> members;
        for (const Road& road : roads) {
            const auto entity = registry.create();
            registry.emplace<Components::Location>(entity, glm::vec3(0.0f));
            Components::Meta meta(type);
            meta.removed = road.removed;
            registry.emplace<Components::Meta>(entity, meta);
            Components::Building building;
            building.type = Components::Building::ROAD;
            building.preview = road.preview;
            building.enabled = road.enabled;
            registry.emplace<Components::Building>(entity, building);
            Components::Efficiency efficiency;
            efficiency.labour = {0.0, 0.0, road.efficiency, true, Components::Currency::NOTHING};
            registry.emplace<Components::Efficiency>(entity, efficiency);
            auto path = std::make_shared<Components::Road::Path>();
            for (glm::ivec2 cell : road.cells)
                path->push_back({cell, 1.0f, 0});
            registry.emplace<Components::Road>(entity, Components::Road{0.0, std::move(path)});
            members.push_back(entity);
        }
        group = registry.create();
        registry.emplace<Components::Group>(group, Components::Group{{0, 0}, {64, 64}, type, members});
        // Kept in the order of the roads passed in, so a test can name a road by its index.
        entities = members;
    }

    // Lists the five components that each road entity above was given. One test lets the RoadGroup
    // go before the heights that bring its roads into use, so what the cache keeps must not refer
    // back to this registry.
    Simulation::Objects::ComponentGroup snapshot() {
        using Simulation::Objects::ComponentInfo;
        return {Entities::Handle(registry, group),
                {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
                 ComponentInfo::get<Components::Road>(), ComponentInfo::get<Components::Building>(),
                 ComponentInfo::get<Components::Efficiency>()}};
    }

    Entities::Registry registry;
    std::uint64_t group;
    std::vector<std::uint64_t> entities;
};

TEST(DisplayHeightCacheRoads, WorkingRoadsClaimTheirCellsFirstComeFirstServed) {
    // The second road shares (3, 1) with the first; the last three each fail one condition for
    // counting as a working road.
    RoadGroup roads({{{{1, 1}, {2, 1}, {3, 1}}, 2.0},
                     {{{3, 1}, {3, 2}}, 0.5},
                     {{{5, 5}}, 4.0, true},
                     {{{6, 6}}, 4.0, false, false},
                     {{{7, 7}}, 4.0, false, true, true}});
    const auto cache = HeightCache::buildRoadCache(roads.snapshot());
    const struct {
        glm::ivec2 cell;
        bool onRoad;
        float factor;
        std::size_t road;
    } cases[] = {
        {{1, 1}, true, 0.5f, 0},  // multiplier 2 halves the cost
        {{3, 1}, true, 0.5f, 0},  // shared: the first road keeps it
        {{3, 2}, true, 1.0f, 1},  // multiplier 0.5 never makes a road dearer than land
        {{5, 5}, false, 1.0f, 0}, // a preview
        {{6, 6}, false, 1.0f, 0}, // switched off
        {{7, 7}, false, 1.0f, 0}, // removed
        {{9, 9}, false, 1.0f, 0}, // no road at all
    };
    // The factor is one over the road's multiplier, capped at 1: 1 / 2 = 0.5, while 1 / 0.5 = 2 is
    // cut to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
        EXPECT_EQ(cache->factorAt(c.cell), c.factor);
        const auto found = cache->cells.find(c.cell);
        // Has to be an ASSERT: it ends the test before an end iterator could be dereferenced
        // below.
        ASSERT_EQ(found != cache->cells.end(), c.onRoad);
        if (c.onRoad) {
            EXPECT_EQ(found->second.entity, roads.entities[c.road]);
        }
    }
    // Three cells from the first road and one from the second, as the shared cell counts once.
    EXPECT_EQ(cache->cells.size(), 4u);
}

TEST(DisplayHeightCacheRoads, RoadGroupTravelsWithTheNextHeightsAndCheapensThePathsAlongIt) {
    FedCache fed({16, 16});
    // Calls update() while the sent road group still exists, but feeds no heights, so each step
    // below can look at the cache between the two arrivals.
    const auto answerRoads = [&](Simulation::Objects::Type type) {
        // A road along row 4, three times as efficient as bare land.
        RoadGroup roads({{{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}, 3.0}}, type);
        std::vector<Simulation::Objects::ComponentGroup> groups;
        groups.push_back(roads.snapshot());
        Util::Services::Manager::instance().send(
            Simulation::Objects::ObjectComponentsResponse::create(fed.fetch, fed.cache.getId(), std::move(groups)));
        fed.cache.update();
    };
    // Asks for the path from the road's east end to the target and keeps the segments whose lowest
    // flag bit is set. They come in path order, from the asked cell towards the target.
    const auto onRoad = [&] {
        std::vector<glm::ivec2> flagged;
        for (const auto& segment : fed.cache.roadPath({8, 4}))
            if (segment.flags & 1u)
                flagged.push_back(segment.position);
        return flagged;
    };
    answerRoads(Simulation::Objects::ROAD);
    fed.feed(flatHeights({16, 16}, 1.0f));
    EXPECT_TRUE(fed.cache.getRoadCache()->cells.empty()) << "no roads while paths are off";

    fed.cache.pathsEnabled = true;
    fed.cache.setPathTarget({0, 4});
    answerRoads(Simulation::Objects::ROAD);
    EXPECT_TRUE(fed.cache.getRoadCache()->cells.empty()) << "roads wait for the next heights";
    fed.feed(flatHeights({16, 16}, 1.0f));
    // The multiplier 3 makes a road cell cost a third of bare land.
    EXPECT_FLOAT_EQ(fed.cache.getRoadCache()->factorAt({4, 4}), 1.0f / 3.0f);
    const std::vector<glm::ivec2> alongTheRoad{{8, 4}, {7, 4}, {6, 4}, {5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}};
    EXPECT_EQ(onRoad(), alongTheRoad);

    const auto built = fed.cache.getRoadCache();
    fed.feed(flatHeights({16, 16}, 1.0f));
    // Compares pointers, so a cache rebuilt with equal contents would fail too.
    EXPECT_EQ(fed.cache.getRoadCache(), built) << "heights without a newer group keep the roads";
    EXPECT_EQ(onRoad(), alongTheRoad);

    answerRoads(Simulation::Objects::BUILDING);
    EXPECT_TRUE(assertReported("invalid object type"));
    // Roads change only along with heights, so a new pair is fed before checking that the refused
    // group was not waiting for it.
    fed.feed(flatHeights({16, 16}, 1.0f));
    EXPECT_EQ(fed.cache.getRoadCache(), built);
}

// Run under ThreadSanitizer by scripts/check-extra.sh: the main thread parks
// answers and queries heights and blocks while the worker takes the pairs.
TEST(DisplayHeightCacheWorker, TakesTheNewestPairWhileTheMainThreadReads) {
    // Declared before the cache so that it is destroyed after it, once the cache is done with the
    // service.
    RecordingFetch fetch;
    // Leaves out the last argument that FedCache sets to false, so here the worker runs.
    HeightCache cache(fetch.getId(), fetch.getId(), {64, 64}, 1);
    // Results inside the loop go unchecked, since the worker may have taken any earlier round by
    // then. Paths switch on and off so that it meets both settings.
    for (int round = 1; round <= 40; ++round) {
        cache.setPendingHeights(flatHeights({64, 64}, float(round)));
        cache.setPendingOffsets(noOffsets({64, 64}));
        cache.setPathTarget({round, round});
        cache.pathsEnabled = round % 2 == 0;
        (void)cache.height({10.0f, 10.0f}, 2);
        (void)cache.normal({10.0f, 10.0f});
        (void)cache.cell({10.0f, 10.0f});
        (void)cache.waterOffset({3, 3});
        (void)cache.chunkMinMax(8, {16, 16});
    }
    // Pairs may be overwritten before the worker gets to them, so only the last round's 40 is sure
    // to appear, and at no fixed time; hence the polling.
    ASSERT_TRUE(waitUntil([&] { return cache.chunkMinMax(2, {0, 0}) == glm::vec2(40.0f); }));
    EXPECT_EQ(cache.height({10.0f, 10.0f}, 0), 40.0f);
    // The largest block size does not shrink with the map: 64 cells a side hold no whole block of
    // 256.
    EXPECT_EQ(cache.getLargestBlockSize(), 256);
}

} // namespace

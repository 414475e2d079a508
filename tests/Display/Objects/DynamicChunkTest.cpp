// Dynamic chunks: which detail level each object gets from its distance,
// and the instances a chunk keeps in its levels' batch sets as the camera
// moves and the chunk is hidden and shown.
#include "Display/Objects/DynamicChunk.h"
#include "Display/Objects/LevelWorker.h"

#include "Display/DisplaySupport.h"
#include "Display/Objects/ObjectsSupport.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <memory>

namespace {

using Display::Objects::DetailLevel;
using Display::Objects::DynamicChunk;
using Display::Objects::Entities;
using Display::Objects::ObjectType;
using ObjectsSupport::GroupMaker;
using Simulation::Objects::BEAR;

// The distance given to a level without a limit. Squared it overflows to infinity, which is still
// a usable bound, as every finite squared distance lies below it.
constexpr float everywhere = std::numeric_limits<float>::max();

// The limits are passed squared and compared strictly with the squared distance. At x = 16 the
// square is 256, which is not below 16 * 16, so the object falls to level 1; at x = 255 it is
// 65025, below 65536, so level 2 holds; at 256 no level is left and the target is -1.
TEST(DetailLevels, EachObjectTakesTheFirstLevelWhoseDistanceItIsWithin) {
    GroupMaker maker;
    const struct {
        const char* what;
        float x;
        std::int8_t level;
    } cases[] = {
        {"near", 3.0f, 0},         {"exactly at the first distance", 16.0f, 1},
        {"between", 40.0f, 1},     {"at the second", 64.0f, 2},
        {"just inside the last", 255.0f, 2},
        {"at the last distance", 256.0f, -1},
        {"beyond", 400.0f, -1},
    };
    for (const auto& c : cases) {
        Entities entities;
        entities.group = std::make_shared<Simulation::Objects::ComponentGroup>(
            maker.make(BEAR, {0, 0}, {{{c.x, 0.0f, 0.0f}, 0}}));
        const Entities levelled =
            Display::Objects::computeLevels(glm::vec3(0.0f), {16 * 16, 64 * 64, 256 * 256}, std::move(entities), {8, 0});
        // The single entry is read through begin() below, so its presence is asserted first. An
        // object out of reach still has an entry, with target -1, rather than being left out.
        ASSERT_EQ(levelled.levels.size(), 1u) << c.what;
        EXPECT_EQ(levelled.levels.begin()->second.target, c.level) << c.what;
        EXPECT_EQ(levelled.levels.begin()->second.index, 0) << c.what;
    }
}

// A chunk going with the display waits for its computation; the worker
// going with it works out everything asked before it stops, so no chunk is
// left waiting on a computation that never comes.
TEST(DetailLevels, TheWorkerWorksOutEveryComputationAskedBeforeItStops) {
    GroupMaker maker;
    std::vector<std::future<Entities>> asked;
    {
        // The worker lives in an inner scope so that its destructor runs before the futures are
        // looked at. The futures are declared outside and outlive it.
        Display::Objects::LevelWorker worker;
        for (int i = 0; i < 50; ++i) {
            Entities entities;
            entities.group = std::make_shared<Simulation::Objects::ComponentGroup>(
                maker.make(BEAR, {0, 0}, {{{float(i), 0.0f, 0.0f}, 0}}));
            asked.push_back(worker.compute(glm::vec3(0.0f), {16 * 16, 64 * 64}, std::move(entities), {8, 0}));
        }
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        // Waiting for zero seconds only asks whether the result is there. A blocking wait would
        // hang the test if a computation were left undone.
        ASSERT_EQ(asked[i].wait_for(std::chrono::seconds(0)), std::future_status::ready) << i;
        // Being ready is not enough: a future whose promise was abandoned is ready too, and get()
        // then throws. The level is checked as well, so the work must really have been done.
        const Entities levelled = asked[i].get();
        ASSERT_EQ(levelled.levels.size(), 1u) << i;
        // The objects stand at x = 0 to 49, so 0 to 15 are within 16 units and the rest fall
        // within 64.
        EXPECT_EQ(levelled.levels.begin()->second.target, i < 16 ? 0 : 1) << i;
    }
}

TEST(DetailLevels, OtherSubTypesAreNotShownAndObjectsThatLeftTheGroupLoseTheirLevel) {
    GroupMaker maker;
    Entities entities;
    // Two buildings of sub-types 3 and 5 share the group, and the call below asks for sub-type 5.
    // The first gets no entry, so the result holds two: the second building and object 99.
    entities.group = std::make_shared<Simulation::Objects::ComponentGroup>(
        maker.make(Simulation::Objects::BUILDING, {0, 0}, {{{1.0f, 0.0f, 0.0f}, 3}, {{2.0f, 0.0f, 0.0f}, 5}}));
    // Object 99 has a level from an earlier computation but is not in the group, as happens when
    // an object leaves between two computations.
    entities.levels[99] = {0, 0, 7};
    const float infinite = everywhere * everywhere;
    const Entities levelled = Display::Objects::computeLevels(glm::vec3(0.0f), {infinite}, std::move(entities), {12, 5});
    ASSERT_EQ(levelled.levels.size(), 2u);
    EXPECT_EQ(levelled.levels.at(99).target, -1) << "gone from the group";
    // The current level must survive the computation, because it tells the chunk which level's set
    // still holds the instance to be removed.
    EXPECT_EQ(levelled.levels.at(99).current, 0) << "its instance goes when the result is applied";
    EXPECT_EQ(levelled.levels.at(maker.last).target, 0) << "the largest float reaches everywhere";
}

// Chunks over real batch sets of the bear's three models.
class DynamicChunkInstances : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        DisplaySupport::settleModelCache();
        for (int level = 0; level < 3; ++level)
            sets.push_back(std::make_unique<Graphics::Models::InstanceDynamicBatch>(
                "bear_lod_" + std::to_string(level), 4));
        levels = {{16.0f, "near", sets[0].get()}, {64.0f, "middle", sets[1].get()}, {256.0f, "far", sets[2].get()}};
    }

    // Two bears in the chunk at (1000, 2000): one at its corner, one 100 along.
    std::unique_ptr<DynamicChunk> chunk() {
        auto group = std::make_shared<Simulation::Objects::ComponentGroup>(
            maker.make(BEAR, {1000, 2000}, {{{0.0f, 0.0f, 0.0f}, 0}, {{100.0f, 0.0f, 0.0f}, 0}}));
        return std::make_unique<DynamicChunk>(group, ObjectType{BEAR, 0}, levels, worker);
    }

    // Two frames with the camera standing at the world point: the second
    // applies what the first computed.
    void frames(DynamicChunk& target, glm::vec3 eye, int count = 2, std::uint64_t hovered = 0) {
        Graphics::Lighting lighting;
        lighting.cameraGlobalOffset = {1000, 0, 2000};
        // The lighting carries the eye relative to the global offset, while the tests give it in
        // world units. World (1050, 5, 2000) becomes (50, 5, 0).
        lighting.eyePoint = eye - glm::vec3(1000.0f, 0.0f, 2000.0f);
        for (int i = 0; i < count; ++i)
            target.update(lighting, hovered);
    }

    std::vector<std::int64_t> counts() const {
        return {sets[0]->instanceCount(), sets[1]->instanceCount(), sets[2]->instanceCount()};
    }

    GroupMaker maker;
    Display::Objects::LevelWorker worker;
    std::vector<std::unique_ptr<Graphics::Models::InstanceDynamicBatch>> sets;
    std::vector<DetailLevel> levels;
};

// Standing over the first bear, the eye is 5 units from it and about 100.1 from the other, so one
// is near and one far, giving {1, 0, 1}. Halfway, both are about 50.2 away and share the middle
// level. From z = 9000 both are some 7000 away, past the last limit of 256.
TEST_F(DynamicChunkInstances, InstancesFollowTheCameraFromLevelToLevel) {
    auto shown = chunk();
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0})) << "nothing before the first frames";
    const struct {
        const char* what;
        glm::vec3 eye;
        std::vector<std::int64_t> counts;
    } cases[] = {
        {"over the first bear", {1000.0f, 5.0f, 2000.0f}, {1, 0, 1}},
        {"between them", {1050.0f, 5.0f, 2000.0f}, {0, 2, 0}},
        {"over the second", {1100.0f, 5.0f, 2000.0f}, {1, 0, 1}},
        {"far off, out of every level's reach", {1000.0f, 5.0f, 9000.0f}, {0, 0, 0}},
        {"back over the first", {1000.0f, 5.0f, 2000.0f}, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        frames(*shown, c.eye);
        EXPECT_EQ(counts(), c.counts) << c.what;
        const std::vector<std::int64_t> none{0, 0, 0};
        EXPECT_EQ(shown->hasInstances(), c.counts != none) << c.what;
    }
    // The sets stay alive after the chunk, so their counts show whether its destructor removed
    // what it had added.
    shown.reset();
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0})) << "a destroyed chunk takes its instances along";
}

TEST_F(DynamicChunkInstances, AHiddenChunkHoldsNoInstancesAndShowsThemAgainWhenShown) {
    auto shown = chunk();
    frames(*shown, {1000.0f, 5.0f, 2000.0f});
    // Hiding empties the sets without waiting for an update. The frames that follow must not fill
    // them again, although the camera still stands where the bears are in reach.
    shown->setVisible(false);
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0})) << "at once";
    frames(*shown, {1000.0f, 5.0f, 2000.0f});
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0}));
    shown->setVisible(true);
    frames(*shown, {1000.0f, 5.0f, 2000.0f});
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 0, 1})) << "objects whose level did not change come back too";
}

TEST_F(DynamicChunkInstances, NewDistancesTakeEffectAtTheNextComputationButNotANewNumberOfLevels) {
    auto shown = chunk();
    frames(*shown, {1000.0f, 5.0f, 2000.0f});
    auto wider = levels;
    // With the near limit at 200 the second bear, about 100.1 away, moves from the far level to
    // the near one, so the counts become {2, 0, 0}.
    wider[0].distance = 200.0f;
    shown->setDetailDistances(wider);
    frames(*shown, {1000.0f, 5.0f, 2000.0f}, 3);
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{2, 0, 0}));
    // The chunk was built with three levels and keeps its instances by level, so a list of two is
    // refused with an exception instead of being applied in part.
    wider.pop_back();
    EXPECT_THROW(shown->setDetailDistances(wider), std::exception);
}

// The levels are computed again only when something they follow from
// changed; with the camera standing still, a newer group and the hovered
// object must still reach the instances.
TEST_F(DynamicChunkInstances, UnderAStillCameraANewerGroupAndTheHoveredObjectReachTheInstances) {
    const glm::vec3 eye{1000.0f, 5.0f, 2000.0f};
    auto shown = chunk();
    // Four frames rather than two let the chunk settle, so that a change seen later comes from the
    // new group or the hovered object and not from a computation still to be applied.
    frames(*shown, eye, 4);
    ASSERT_EQ(counts(), (std::vector<std::int64_t>{1, 0, 1}));

    // The first bear walked off 50 units: the middle level's.
    shown->setGroup(std::make_shared<Simulation::Objects::ComponentGroup>(
        maker.make(BEAR, {1000, 2000}, {{{50.0f, 0.0f, 0.0f}, 0}, {{100.0f, 0.0f, 0.0f}, 0}})));
    frames(*shown, eye);
    // From the same eye the moved bear is about 50.2 away and goes to the middle level, while the
    // other stays on the far one.
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 1, 1})) << "the newer group's places";

    // Read after the newer group is made, so this is the id of that group's second bear, the one
    // 100 along.
    const std::uint64_t hovered = maker.last;
    const struct {
        const char* what;
        std::uint64_t hovered;
        float highlight;
    } cases[] = {{"hovered", hovered, 1.0f}, {"no longer", 0, 0.0f}};
    for (const auto& c : cases) {
        // One frame is enough here: the highlight is written in the update itself and does not
        // wait for levels to be computed. Hovered id 0 stands for no object and must put the
        // highlight back to 0.
        frames(*shown, eye, 1, c.hovered);
        auto& instances = shown->level(2).instances;
        ASSERT_TRUE(instances.contains(hovered)) << "the far bear on the far level";
        const auto& handle = instances.at(hovered);
        // The handle's id is the index of the instance's record in its batch set, which is how the
        // test reads what the chunk wrote for this one bear.
        EXPECT_EQ(handle.getBatch()->getRecords()[std::size_t(handle.getId())].highlight, c.highlight) << c.what;
    }
}

} // namespace

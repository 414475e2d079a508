// The display manager without GL: layer registry, render groups, the
// per-frame update's messages and fetch cadence, and its message handling.
#include "DisplaySupport.h"

#include "Display/HeightCache.h"
#include "Display/Layers/DepthSorting/IndexGenerateResponse.h"
#include "Display/Manager.h"
#include "Util/Exception.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace DisplaySupport;
using Display::Layers::ChunkNode;
using Display::Layers::Layer;
namespace Kind = Util::Services::MessageKind;

// The clock of the fetch cadence and the GPU timestamps, in the test's hands.
class TestManager : public Display::Manager {
public:
    using Manager::Manager;

    // Time stands still until a test assigns seconds, so two updates in a row see the same instant
    // and the once-a-second rules can be met to the hundredth.
    Util::Time now() const override { return Util::Time::fromSeconds(seconds); }
    // The label is copied into a string because a string_view need not outlive the call, while the
    // tests read the list after the update.
    void recordTimestamp(std::string_view label, std::int64_t tag) override {
        timestamps.emplace_back(std::string(label), tag);
    }

    double seconds = 100.0;
    std::vector<std::pair<std::string, std::int64_t>> timestamps;
};

// A layer that keeps what the manager hands it.
class RecordingLayer : public Layer {
public:
    using Layer::Layer;

    // The arguments are left alone: the tests ask whether the chunks were handed over, and a count
    // answers that.
    void updateChunks(const Display::Layers::ChunkSet& chunks, const std::vector<ChunkNode>& additional,
                      const Display::Layers::DistanceTable& distances) override {
        ++updates;
    }
    // Nothing is merged here, so a second answer for the same layer would overwrite the first.
    void setChunkIndices(const ChunkNode& chunk, std::vector<std::uint16_t> values) override {
        indexedChunk = chunk;
        indices = std::move(values);
    }

    int updates = 0;
    ChunkNode indexedChunk;
    std::vector<std::uint16_t> indices;
};

// Builds a running manager over a small flat world, with no camera set on it. A test that calls
// update must pass the camera to setCamera first.
class DisplayManagerTest : public ::testing::Test {
protected:
    // At 4 units a cell the world measures 256 by 192 units; the unequal sides make a swap of x
    // and z show up.
    static constexpr glm::ivec2 cells{64, 48};
    static constexpr int scale = 4;

    DisplayManagerTest()
        : world(cells, scale), cache(world.fetch().getId(), world.fetch().getId(), cells, scale, false),
          manager(*world.world, cache, {320, 200}, *world.config) {
        // Heights and offsets are handed over as pending, and processPending must follow before
        // they count. The land then lies at 50 everywhere, which the pole's expected height rests
        // on.
        cache.setPendingHeights(flatHeights(cells, 50.0f));
        cache.setPendingOffsets(noOffsets(cells));
        cache.processPending();
        camera.place({100, 400, 100}, {120, 0, 120});
    }

    // Files a factory whose layers carry the name, and makes one.
    std::shared_ptr<RecordingLayer> add(const std::string& factory, const std::string& layerName) {
        // The lambda holds the layer name by value because the manager keeps the factory and may
        // call it after this function has returned, as when a later swap makes the layer anew.
        manager.setLayerFactory(factory, [layerName] { return std::make_shared<RecordingLayer>(layerName); });
        manager.addLayer(factory);
        // The unchecked cast holds because the factory filed just above makes nothing but
        // RecordingLayer. The lookup goes by the layer's name, not the factory's, and the two may
        // differ.
        return std::static_pointer_cast<RecordingLayer>(manager.findLayer(layerName));
    }

    // The message waits until the manager's next update, so a test posts first, updates, and then
    // looks at the result.
    void postToManager(int kind, std::unique_ptr<Util::Services::Message> message) {
        Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            kind, std::move(message), Util::Services::MessageWrapper::noSender, manager.getId()));
    }

    // The frame's fetches of "biome" and "iceActivation" over the updates.
    std::vector<std::string> updateAndFetch() {
        // Taking the messages empties the queue, so the next call sees just what was sent after
        // this one. Fetches of an earlier bare update that nobody took are counted in as well.
        manager.update();
        return fetchesOf(world.fetch().take());
    }

    // Members are built in this order and destroyed in reverse: the cache is made from the world's
    // fetch id, and the manager from both world and cache, so neither may move below it.
    DisplayWorld world;
    Display::HeightCache cache;
    TestManager manager;
    TestCamera camera;
};

TEST_F(DisplayManagerTest, UpdateWithoutACameraThrows) {
    try {
        manager.update();
        ADD_FAILURE() << "an update needs a camera";
    } catch (const Exception& error) {
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means the text begins with this prefix. What follows the prefix is left open.
        EXPECT_EQ(std::string(error.what()).rfind("camera not set ", 0), 0u) << error.what();
    }
    manager.setCamera(&camera);
    EXPECT_TRUE(camera.useCameraOffset) << "the display's camera keeps a render origin";
    EXPECT_NO_THROW(manager.update());
}

TEST_F(DisplayManagerTest, RenderGroupsShowTheirLayers) {
    const std::vector<std::string> names{"targets", "land", "water", "ice", "trees", "shrubs",
                                         "lava",    "topographic", "rainfall", "groundwater"};
    for (const std::string& name : names)
        add(name, name);
    const auto visible = [&](const std::string& name) { return manager.findLayer(name)->visible; };
    // The stored column is the group the manager ends up with. Groups 1 to 4 are kept as given,
    // while 7 and -1 fall back to 0 and show the same layers as 0.
    const struct {
        int group;
        std::vector<std::string> shown;
        bool objects, sideWater;
        int stored;
    } cases[] = {
        {1, {"targets"}, false, false, 1},
        {2, {"topographic"}, false, false, 2},
        {3, {"rainfall"}, false, true, 3},
        {4, {"groundwater"}, false, true, 4},
        {0, {"land", "water", "ice", "trees", "shrubs", "lava"}, true, true, 0},
        {7, {"land", "water", "ice", "trees", "shrubs", "lava"}, true, true, 0},
        {-1, {"land", "water", "ice", "trees", "shrubs", "lava"}, true, true, 0},
    };
    for (const auto& c : cases) {
        manager.setRenderGroup(c.group);
        // Every layer is checked in both directions, so one left visible by the previous group
        // fails too. Group 0 comes after 4 to prove that hidden layers return.
        for (const std::string& name : names) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(visible(name), expected) << "group " << c.group << ": " << name;
        }
        EXPECT_EQ(manager.objectsVisible, c.objects) << c.group;
        EXPECT_EQ(manager.getMapSidesWater(), c.sideWater) << c.group;
        EXPECT_EQ(manager.renderGroup, c.stored) << c.group;
    }
}

TEST_F(DisplayManagerTest, UnknownFactoryLeavesTheRegistriesAndAReplacedLayerKeepsItsId) {
    const auto first = add("land", "land");
    manager.addLayer("no such layer");
    EXPECT_TRUE(assertReported("Could not find layer"));
    EXPECT_EQ(manager.layersByName.size(), 1u);
    EXPECT_EQ(manager.layersById.size(), 1u);

    // A factory that yields null is reported and files no layer, yet its name stays registered,
    // which is why "nothing" appears in the list of factory names below.
    manager.setLayerFactory("nothing", [] { return nullptr; });
    manager.addLayer("nothing");
    EXPECT_TRUE(assertReported("Could not construct display layer"));
    EXPECT_EQ(manager.layersByName.size(), 1u);

    // Another factory, but the same layer name: the name now leads to the new layer, while the id
    // registry grows to two because ids are not shared.
    const auto second = add("land_detail", "land");
    EXPECT_EQ(manager.findLayer("land"), second) << "replaced by name";
    EXPECT_EQ(manager.findLayer(first->getId()), first) << "kept by id";
    EXPECT_EQ(manager.layersById.size(), 2u);
    // The factories were filed as land, nothing, land_detail; the list comes back in alphabetical
    // order.
    EXPECT_EQ(manager.getLayerFactoryNames(), (std::vector<std::string>{"land", "land_detail", "nothing"}));
}

TEST_F(DisplayManagerTest, UpdateBroadcastsTheFrameAndHandsTheLayersTheChunks) {
    const auto land = add("land", "land");
    manager.setCamera(&camera);
    manager.update();
    const auto messages = world.fetch().take();
    int frameUpdates = 0;
    // The sender is compared as well, so a frame update from anyone else would not be counted.
    for (const auto& message : messages)
        if (message->kind == Kind::FrameUpdate && message->sender == manager.getId())
            ++frameUpdates;
    EXPECT_EQ(frameUpdates, 1);
    EXPECT_EQ(land->updates, 1);
    EXPECT_FALSE(manager.getVisibleChunks().empty());
    // Reading the last entry shows that this timestamp closes the update, after any others it
    // records.
    EXPECT_EQ(manager.timestamps.back(), (std::pair<std::string, std::int64_t>{"display_manager", 2}));

    manager.pauseView = true;
    manager.update();
    EXPECT_EQ(land->updates, 1) << "a paused view leaves the layers' chunks";
}

TEST_F(DisplayManagerTest, BiomeFetchEveryFrameWhileRunningAndOnceASecondWhilePaused) {
    manager.setCamera(&camera);
    // Pausing the view is not pausing the world: the layers get no chunks, but the fetches and the
    // world's clock go on.
    manager.pauseView = true;
    manager.levelOfDetail.fineChunksVisible = true;
    const std::vector<std::string> both{"biome/2", "iceActivation/0"};
    const std::vector<std::string> biome{"biome/2"};
    const std::vector<std::string> none;

    EXPECT_EQ(updateAndFetch(), both);
    // The clock does not move here, so it is the frame and not elapsed time that makes biome due.
    // Ice stays out because its first request has had no answer.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(updateAndFetch(), biome) << "running: every frame";

    world.world->setPaused(true);
    EXPECT_EQ(updateAndFetch(), biome) << "due from the last running frame";
    // The last fetch was at 100. Half a second is too soon, and so is exactly one second: the wait
    // must be exceeded, not just reached.
    for (double seconds : {100.5, 101.0}) {
        manager.seconds = seconds;
        EXPECT_EQ(updateAndFetch(), none) << seconds;
    }
    manager.seconds = 101.01;
    EXPECT_EQ(updateAndFetch(), none) << "more than a second has passed: due from now";
    // An update sends what the one before it left due, hence the frame of delay. The paused
    // interval renews the ice request too, though no answer came.
    EXPECT_EQ(updateAndFetch(), both);
    // Sending clears both requests, and at an unmoved 101.01 the new second has not run out.
    EXPECT_EQ(updateAndFetch(), none);

    manager.levelOfDetail.fineChunksVisible = false;
    world.world->setPaused(false);
    manager.seconds = 200.0;
    // The fetches of this update are not taken here, so the list checked next covers two frames:
    // ice once and biome in neither.
    manager.update();
    EXPECT_EQ(updateAndFetch(), (std::vector<std::string>{"iceActivation/0"})) << "no grass without fine chunks";
}

TEST_F(DisplayManagerTest, FetchAnswersFeedTheDataAndAWrongSizeIsDropped) {
    manager.setCamera(&camera);
    manager.pauseView = true;
    manager.update();
    (void)world.fetch().take();
    EXPECT_FALSE(manager.iceRequestDue);

    // Builds the answer as if the world's fetch service had sent it to the manager. The array's
    // type is up to the caller, which lets the last step file the wrong one under "biome".
    const auto answer = [&](const std::string& store, std::unique_ptr<Simulation::Data::Array2DGeneric> array) {
        Util::Services::Manager::instance().send(Simulation::Data::makeFetchResponse(
            world.fetch(), manager.getId(), {store, 0, {0, 0}}, 0, nullptr, std::move(array), 0));
    };
    // The two arrays differ in size, so an answer stored in the wrong place would be noticed.
    answer("biome", std::make_unique<Display::Manager::BiomeGrass>(glm::ivec2(4, 3), 1));
    answer("iceActivation", std::make_unique<Display::Manager::IceActivation>(glm::ivec2(5, 2), 1));
    manager.update();
    EXPECT_EQ(manager.getGrassData().size, glm::ivec2(4, 3));
    EXPECT_EQ(manager.getIceActivationData().size, glm::ivec2(5, 2));
    EXPECT_EQ(fetchesOf(world.fetch().take()), (std::vector<std::string>{"iceActivation/0"}))
        << "an ice answer asks again at once";

    // The elements are of size 2 where the biome data has 4. The 7 by 7 extent differs from the
    // stored 4 by 3, so taking the array over would show.
    answer("biome", std::make_unique<Display::Manager::IceActivation>(glm::ivec2(7, 7), 1));
    EXPECT_NO_THROW(manager.update());
    EXPECT_TRUE(assertReported("Casting data of different sizes: 2 to 4"));
    EXPECT_EQ(manager.getGrassData().size, glm::ivec2(4, 3)) << "the previous data stays";
}

TEST_F(DisplayManagerTest, SortedIndicesReachTheirLayerByIdAndAnUnknownIdIsReported) {
    const auto trees = add("trees_single_billboard", "trees");
    manager.setCamera(&camera);
    manager.pauseView = true;
    ChunkNode chunk;
    // Values are filled in so that the chunk cannot equal the untouched one a layer starts with.
    chunk.position = {256, 384};
    chunk.size = {128, 128};
    postToManager(Kind::IndexGenerateResponse, std::make_unique<Display::Layers::DepthSorting::IndexGenerateResponse>(
                                                   std::vector<std::uint16_t>{3, 1, 2}, trees->getId(), chunk));
    // Both answers are handled in the same update. The stray one must be reported without its {9}
    // reaching the trees.
    postToManager(Kind::IndexGenerateResponse, std::make_unique<Display::Layers::DepthSorting::IndexGenerateResponse>(
                                                   std::vector<std::uint16_t>{9}, trees->getId() + 1000, chunk));
    manager.update();
    EXPECT_EQ(trees->indices, (std::vector<std::uint16_t>{3, 1, 2}));
    EXPECT_EQ(trees->indexedChunk, chunk);
    EXPECT_TRUE(assertReported("could not find layer"));
}

TEST_F(DisplayManagerTest, PoleStandsAtItsCornerBelowTheLand) {
    // Far edge: 64 x 48 cells of 4 units, less one cell: (252, 188); land at 50.
    const struct {
        // Corner 3 is far on both axes and corner 1 far on x alone; 9 ends up at the origin
        // unturned. The height is 18 in each case, 32 below the land at 50.
        int corner;
        glm::vec3 position;
        glm::quat rotation;
    } cases[] = {
        {3, {252, 18, 188}, glm::quat(1, 0, 0, 0)},
        {9, {0, 18, 0}, glm::quat(1, 0, 0, 0)},
        {1, {252, 18, 0}, glm::quat(std::cos(0.785398f), 0, std::sin(0.785398f), 0)},
    };
    for (const auto& c : cases) {
        const auto pole = manager.polePlacement(c.corner);
        EXPECT_EQ(pole.position, c.position) << c.corner;
        EXPECT_NEAR(pole.rotation.w, c.rotation.w, 1e-6f) << c.corner;
        EXPECT_NEAR(pole.rotation.y, c.rotation.y, 1e-6f) << c.corner;
        EXPECT_EQ(pole.rotation.x, 0.0f);
        EXPECT_EQ(pole.rotation.z, 0.0f);
    }
}

TEST_F(DisplayManagerTest, ThePoleIsShownAndHiddenAndEveryRenderGroupPutsUpAFreshHiddenOne) {
    // No call has been made yet: the manager comes with a hidden pole already in place.
    const Display::Extras::Extra* first = manager.extras.getExtra(manager.poleId);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->visible);
    // 64 * 10 / 256 gives 2.5.
    EXPECT_EQ(first->scale, 64.0f * 10.0f / 256.0f) << "the world's width in cells";
    EXPECT_EQ(first->model, &manager.extras.getModel("pole"));

    // Showing moves and turns the existing pole rather than adding another, so the same pointer
    // comes back.
    Display::Extras::Extra* shown = manager.showPole(1);
    ASSERT_EQ(shown, first);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->position, manager.polePlacement(1).position);
    EXPECT_EQ(shown->rotation, manager.polePlacement(1).rotation);
    EXPECT_EQ(manager.hidePole(), first);
    EXPECT_FALSE(first->visible);

    // A pole shown before a render group change would otherwise stand for
    // good, out of reach of hidePole.
    manager.showPole(3);
    const std::int64_t before = manager.poleId;
    manager.setRenderGroup(2);
    EXPECT_GT(manager.poleId, before);
    EXPECT_EQ(manager.extras.getExtras().count(before), 0u);
    EXPECT_EQ(manager.extras.getExtras().size(), 1u);
    EXPECT_FALSE(manager.extras.getExtra(manager.poleId)->visible);

    // The pole is removed behind the manager's back, leaving poleId pointing at nothing. Both
    // calls must then report it and return null.
    manager.extras.removeExtra(manager.poleId);
    EXPECT_EQ(manager.showPole(0), nullptr);
    EXPECT_EQ(manager.hidePole(), nullptr);
    EXPECT_TRUE(assertReported("could not find extra"));
}

TEST_F(DisplayManagerTest, BillboardViewsSwapTheTreeAndShrubLayersOnlyWhenTheyChange) {
    // Both factories of a pair give their layer the same name, so a swap replaces it under that
    // name. No shrub layer is added beforehand; the one found at the end comes from the swap.
    for (const char* factory : {"trees_single_billboard", "trees_multi_billboard"})
        manager.setLayerFactory(factory, [] { return std::make_shared<RecordingLayer>("trees"); });
    for (const char* factory : {"shrubs_single_billboard", "shrubs_multi_billboard"})
        manager.setLayerFactory(factory, [] { return std::make_shared<RecordingLayer>("shrubs"); });
    manager.addLayer("trees_single_billboard");
    const auto before = manager.findLayer("trees");

    Util::PerformanceSettings settings = manager.performanceSettings;
    settings.grassBoundary.start = 321.0f;
    // The signal reaches the manager during the emit, so the checks follow without an update.
    world.config->performanceSettingsChanged.emit(settings);
    EXPECT_EQ(manager.findLayer("trees"), before) << "same number of views";
    EXPECT_EQ(manager.levelOfDetailDistance(1), 325.0f) << "the new settings are kept";

    settings.billboardNumberOfViews = 4;
    world.config->performanceSettingsChanged.emit(settings);
    EXPECT_NE(manager.findLayer("trees"), before);
    EXPECT_NE(manager.findLayer("shrubs"), nullptr);
    // The three are the old trees, the new trees and the new shrubs.
    EXPECT_EQ(manager.layersById.size(), 3u) << "the replaced layer stays filed by id";
}

TEST_F(DisplayManagerTest, LandDetailSwapsTheLandLayers) {
    const auto land = add("land", "land");
    // This factory is filed but no layer is made from it; applyLandDetail has to do that.
    manager.setLayerFactory("land_detail", [] { return std::make_shared<RecordingLayer>("land_detail"); });
    const struct {
        bool detailed;
        const char *present, *absent;
    } cases[] = {{true, "land_detail", "land"}, {false, "land", "land_detail"}};
    for (const auto& c : cases) {
        // This is a global that applyLandDetail reads. The table ends on false, so the detailed
        // view is not left on for later tests.
        Display::landDetailedView = c.detailed;
        manager.applyLandDetail();
        EXPECT_NE(manager.findLayer(c.present), nullptr) << c.detailed;
        EXPECT_EQ(manager.findLayer(c.absent), nullptr) << c.detailed;
    }
    // Holding the first layer keeps its address from being reused, so differing pointers do mean a
    // different layer.
    EXPECT_NE(manager.findLayer("land"), land) << "a new land layer";
    EXPECT_EQ(manager.layersById.size(), 3u);
}

TEST_F(DisplayManagerTest, HourAdvancesWhileTheWorldRunsAndWrapsAtSix) {
    manager.setCamera(&camera);
    manager.pauseView = true;
    // A frame adds 0.0005 hours: 17.9999 becomes 18.0004, passes 18 and is set to exactly 6, the
    // overshoot dropped. The step is per update, as the test's clock never moves.
    manager.lighting.setHourOfDay(17.9999f);
    manager.update();
    EXPECT_EQ(manager.lighting.hourOfDay, 6.0f);
    manager.update();
    EXPECT_FLOAT_EQ(manager.lighting.hourOfDay, 6.0005f);
    world.world->setPaused(true);
    manager.update();
    EXPECT_FLOAT_EQ(manager.lighting.hourOfDay, 6.0005f);
}

} // namespace

// The objects display: which chunks it subscribes, how received groups
// become chunks (built by jobs, refreshed, replaced, dropped), its tables,
// and the pixels its models leave where the objects stand.
#include "Display/Objects/Manager.h"

#include "Display/DisplaySupport.h"
#include "Display/Objects/ObjectsSupport.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Support/GLTest.h"
#include "Util/Time.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Display::Objects::Manager;
using Display::Objects::ObjectType;
using ObjectsSupport::GroupMaker;
using ObjectsSupport::plantNamed;
using namespace Simulation::Objects;

// The objects display is built with this chunk size and accepts display chunks of exactly this
// size. The draw coordinators in the tests are built with it too.
constexpr glm::ivec2 objectChunk{128, 128};

// Sets position and size and leaves the other members at their defaults, since the subscription
// tests choose chunks by these two alone.
Display::Layers::ChunkNode node(glm::ivec2 position, glm::ivec2 size) {
    Display::Layers::ChunkNode chunk;
    chunk.position = position;
    chunk.size = size;
    return chunk;
}

// Each test has its own world and objects display. Groups made by GroupMaker are handed to
// addComponentGroups(), which queues jobs; view() runs updates until the queue is empty, and
// shown() then looks up the chunks that resulted. Instances are a later step still: they come from
// draw(), which needs a lighting with an eye point.
class ObjectsDisplay : public GLTest {
protected:
    // GoogleTest calls this once for each suite, and ObjectsDrawn inherits it. The same types are
    // therefore registered again when both suites run in one process.
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        ObjectsSupport::registerType(TREE, 0);
        ObjectsSupport::registerType(DEER, 0);
        ObjectsSupport::registerType(BUILDING, 1);
    }

    void SetUp() override {
        GLTest::SetUp();
        DisplaySupport::settleModelCache();
        world = std::make_unique<DisplaySupport::DisplayWorld>(glm::ivec2(256, 256), 1);
        objects = std::make_unique<Manager>(*world->world, objectChunk);
        Util::PerformanceSettings settings;
        // Recomputed before the settings are handed over, so that the display receives values in
        // step with each other.
        settings.recompute();
        objects->setPerformanceSettings(settings);
    }

    void TearDown() override {
        // The display was built on the world, so it goes first.
        objects.reset();
        world.reset();
    }

    // The frames' updates with the chunks at these origins in view, until
    // the queued jobs are done: an update runs jobs for its share of a frame
    // only, so a loaded machine may need more of them.
    void view(const std::vector<glm::ivec2>& origins) {
        Display::Layers::ChunkSet chunks;
        for (const glm::ivec2 origin : origins)
            chunks.insert(node(origin, objectChunk));
        // A bound on the loop, so that a queue which never empties ends in a failed check instead
        // of a hanging test.
        constexpr int updateLimit = 10000;
        int updates = 0;
        // The body runs at least once, even with no job queued. The tests rely on this: view({})
        // must still deliver one update for chunks out of view to be dropped, and posted messages
        // are handled in an update.
        do
            objects->update(chunks);
        while (objects->queuedJobs() > 0 && ++updates < updateLimit);
    }

    // Chunks are filed by type and then by origin, and a miss at either step gives null. It looks
    // at the built chunks alone, so a chunk that is still pending does not show up here.
    const Display::Objects::DynamicChunk* shown(ObjectType type, glm::ivec2 origin) const {
        const auto byType = objects->getChunks().find(type);
        if (byType == objects->getChunks().end())
            return nullptr;
        const auto found = byType->second.find(origin);
        return found == byType->second.end() ? nullptr : found->second.get();
    }

    // Takes the second entry and so skips the first of the table; at() throws if there are fewer
    // than two plants.
    static std::int32_t firstPlant() { return Simulation::Biomes::Manager::instance().plants.at(1).index; }

    GroupMaker maker;
    std::unique_ptr<DisplaySupport::DisplayWorld> world;
    std::unique_ptr<Manager> objects;
};

TEST_F(ObjectsDisplay, OnlyDisplayChunksOfTheObjectChunkSizeAreSubscribed) {
    // Origin (0, 0) comes twice, once at 256 and once at 128. It must be accepted for the second,
    // so the choice goes by size and not by position. The 256 and 64 chunks add nothing, which
    // leaves three origins.
    Display::Layers::ChunkSet chunks{node({0, 0}, {256, 256}), node({0, 0}, objectChunk), node({128, 0}, objectChunk),
                                     node({256, 256}, {64, 64}), node({384, 128}, objectChunk)};
    objects->update(chunks);
    EXPECT_EQ(objects->getVisibleChunks(), (Manager::OriginSet{{0, 0}, {128, 0}, {384, 128}}));
    // The visible set is replaced at each update, not added to, so an empty view clears it.
    objects->update({});
    EXPECT_TRUE(objects->getVisibleChunks().empty());
    EXPECT_TRUE(objects->isReady()) << "nothing in view and no job";
}

TEST_F(ObjectsDisplay, AGroupBecomesOneChunkPerSubTypeBuiltByAJob) {
    const std::int32_t plant = firstPlant();
    objects->addComponentGroups(maker.list(maker.make(TREE, {0, 0}, {{{5, 0, 5}, plant}, {{9, 0, 9}, plant + 1}})));
    // One group with two plants gives two jobs, because chunks are kept for each sub-type
    // separately.
    EXPECT_EQ(objects->queuedJobs(), 2u);
    EXPECT_TRUE(objects->getPendingChunks().at({TREE, plant}).contains({0, 0}));
    EXPECT_FALSE(objects->isReady()) << "jobs are queued";
    view({{0, 0}});
    EXPECT_EQ(objects->queuedJobs(), 0u) << "the updates ran them";
    EXPECT_NE(shown({TREE, plant}, {0, 0}), nullptr);
    EXPECT_NE(shown({TREE, plant + 1}, {0, 0}), nullptr);
    // The type's entry stays in the pending map with an empty set once its chunk is built; at()
    // would throw if the entry were gone.
    EXPECT_TRUE(objects->getPendingChunks().at({TREE, plant}).empty());
    EXPECT_TRUE(objects->isReady());
}

TEST_F(ObjectsDisplay, GroupsAreRefreshedReplacedOrDroppedAsTheyCome) {
    view({{0, 0}, {128, 0}});
    objects->addComponentGroups(maker.list(maker.make(DEER, {0, 0}, {{{5, 0, 5}}})));
    view({{0, 0}, {128, 0}});
    // Kept to see whether later groups leave the very same chunk object in place.
    const auto* first = shown({DEER, 0}, {0, 0});
    ASSERT_NE(first, nullptr);

    // The same group entity again: the chunk stays and takes the group.
    auto again = maker.make(DEER, {0, 0}, {{{6, 0, 6}}});
    // GroupMaker gives each group an id of its own, and a chunk's version is the id of its group.
    // Copying the version here makes the display take this for the group it already shows, so it
    // refreshes the chunk in place and queues no job.
    again.group = first->getVersion();
    objects->addComponentGroups(maker.list(std::move(again)));
    EXPECT_EQ(objects->queuedJobs(), 0u);
    EXPECT_EQ(shown({DEER, 0}, {0, 0}), first);

    // A rebuilt group: the old chunk is shown until the new one is built.
    objects->addComponentGroups(maker.list(maker.make(DEER, {0, 0}, {{{7, 0, 7}}})));
    EXPECT_EQ(objects->queuedJobs(), 1u);
    EXPECT_EQ(shown({DEER, 0}, {0, 0}), first);
    view({{0, 0}, {128, 0}});
    ASSERT_NE(shown({DEER, 0}, {0, 0}), nullptr);
    EXPECT_NE(shown({DEER, 0}, {0, 0})->getVersion(), first->getVersion());

    // Out of view: the deer go, the persistent buildings stay.
    objects->addComponentGroups(maker.list(maker.make(BUILDING, {128, 0}, {{{1, 0, 1}, 1}})));
    view({{0, 0}, {128, 0}});
    ASSERT_NE(shown({BUILDING, 1}, {128, 0}), nullptr);
    // Both chunks leave the view in the same update, so what remains depends on the type alone.
    view({});
    EXPECT_EQ(shown({DEER, 0}, {0, 0}), nullptr);
    EXPECT_NE(shown({BUILDING, 1}, {128, 0}), nullptr);
}

TEST_F(ObjectsDisplay, ANewerGroupForAChunkStillWaitingIsBuiltAndTheRestOfTheAnswerIsKept) {
    // No update follows, so this group's job is still waiting when the next answer arrives.
    objects->addComponentGroups(maker.list(maker.make(DEER, {0, 0}, {{{5, 0, 5}}})));
    std::vector<ComponentGroup> answer;
    answer.push_back(maker.make(DEER, {0, 0}, {{{5, 0, 5}}, {{6, 0, 6}}}));
    // The id has to be read before the answer is moved away below.
    const std::uint64_t newer = answer.back().group;
    answer.push_back(maker.make(DEER, {128, 0}, {{{5, 0, 5}}}));
    objects->addComponentGroups(std::move(answer));
    // The newer group for (0, 0) adds no second job beside the waiting one, and the version
    // checked below shows that the newer group is what gets built. The group for (128, 0), which
    // comes after it in the same answer, must not be lost on the way.
    EXPECT_EQ(objects->queuedJobs(), 2u) << "one job for each origin";
    view({{0, 0}, {128, 0}});
    ASSERT_NE(shown({DEER, 0}, {0, 0}), nullptr);
    EXPECT_EQ(shown({DEER, 0}, {0, 0})->getVersion(), newer);
    EXPECT_NE(shown({DEER, 0}, {128, 0}), nullptr);
}

TEST_F(ObjectsDisplay, ARemovalDropsAChunkOnlyWithTheLastObjectOfItsSubType) {
    // Sub-types 1 and 5 in one group become two chunks at the same origin, which lets the cases
    // check that removing from one leaves the other.
    objects->addComponentGroups(maker.list(maker.make(BUILDING, {0, 0}, {{{1, 0, 1}, 1}, {{9, 0, 9}, 5}})));
    view({{0, 0}});
    const struct {
        const char* what;
        std::int32_t subType, remaining;
        bool farm, stable;
    } cases[] = {
        {"one farm left", 1, 1, true, true},
        {"no farm left", 1, 0, false, true},
        {"a sub-type not shown", 3, 0, false, true},
    };
    // The cases build on each other and must run in this order: one farm remaining keeps the
    // chunk, none remaining drops it, and a removal for sub-type 3, which has no chunk, changes
    // nothing.
    for (const auto& c : cases) {
        objects->removeObject({BUILDING, c.subType}, {0, 0}, c.remaining);
        EXPECT_EQ(shown({BUILDING, 1}, {0, 0}) != nullptr, c.farm) << c.what;
        EXPECT_EQ(shown({BUILDING, 5}, {0, 0}) != nullptr, c.stable) << c.what;
    }
}

// The object service's answers arrive as messages and are handled in the
// display's next update.
TEST_F(ObjectsDisplay, TheObjectServicesMessagesAreHandledInTheNextUpdate) {
    // Wraps a message and addresses it to the objects display by its id. Posting only queues it;
    // the zero job count checked below shows that nothing is done before an update.
    const auto post = [&](int kind, std::unique_ptr<Util::Services::Message> message) {
        objects->post(std::make_unique<Util::Services::MessageWrapper>(kind, std::move(message), std::int64_t(-1),
                                                                       objects->getId()));
    };
    std::vector<ComponentGroup> groups;
    groups.push_back(maker.make(DEER, {0, 0}, {{{5, 0, 5}}}));
    // The id of the deer just made, needed for the ray cast and removal messages after the groups
    // have been moved away.
    const std::uint64_t deer = maker.last;
    post(ObjectComponentsResponse::kind, std::make_unique<ObjectComponentsResponse>(std::move(groups)));
    EXPECT_EQ(objects->queuedJobs(), 0u) << "nothing before the update";
    view({{0, 0}});
    EXPECT_NE(shown({DEER, 0}, {0, 0}), nullptr) << "handled at the next update, then built";

    const struct {
        const char* what;
        std::uint64_t entity;
        bool hit;
        std::uint64_t hovered;
    } rays[] = {{"a hit", deer, true, deer}, {"a miss", deer, false, 0}};
    for (const auto& ray : rays) {
        post(RayCastResponse::kind, std::make_unique<RayCastResponse>(ray.entity, ray.hit, Components::Meta()));
        view({{0, 0}});
        EXPECT_EQ(objects->getHoveredEntity(), ray.hovered) << ray.what;
    }

    // The last argument is the number of deer of this sub-type left in the chunk. Zero makes the
    // display drop the chunk, as with removeObject().
    post(RemoveObjectResponse::kind, std::make_unique<RemoveObjectResponse>(deer, DEER, 0, glm::ivec2(0, 0), 0));
    view({{0, 0}});
    EXPECT_EQ(shown({DEER, 0}, {0, 0}), nullptr) << "the last deer of the chunk went";
}

TEST_F(ObjectsDisplay, ATreeGroupWithNothingToBuildCountsAsComplete) {
    view({{0, 0}});
    // A chunk in view keeps the display from being ready until its trees have come. With nothing
    // in view there is nothing to wait for, as the subscription test shows.
    EXPECT_FALSE(objects->isReady()) << "no trees yet for a chunk in view";
    // No plant has this index, so the table has no details for it and no job is queued. The origin
    // must be marked ready all the same, or a chunk with nothing to build would hold up isReady()
    // for good.
    objects->addComponentGroups(maker.list(maker.make(TREE, {0, 0}, {{{1, 0, 1}, 100000}})));
    EXPECT_EQ(objects->queuedJobs(), 0u) << "no details for that plant";
    EXPECT_TRUE(objects->getTreeChunksReady().contains({0, 0}));
    EXPECT_TRUE(objects->isReady());
}

TEST_F(ObjectsDisplay, TheTablesNameABatchSetForEveryLevel) {
    const auto& details = objects->getTypeDetails();
    const float everywhere = std::numeric_limits<float>::max();
    const struct {
        ObjectType type;
        std::vector<float> distances;
        std::vector<std::string> batches;
    } cases[] = {
        {{DEER, 0}, {2, 8, 256}, {"deer_lod_0", "deer_lod_1", "deer_lod_2"}},
        {{BEAR, 0}, {16, 64, 256}, {"bear_lod_0", "bear_lod_1", "bear_lod_2"}},
        {{TEST, 0}, {16}, {"cube"}},
        {{BUILDING, 0}, {everywhere}, {"settlement"}},
        {{BUILDING, 10}, {everywhere}, {"mill"}},
        {{ROAD, 0}, {everywhere}, {"road"}},
        {{CURRENCY_ROOT, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto& levels = details.at(c.type).levels;
        // Asserted first, because the loop below indexes the expected distances and batches by the
        // position of each level.
        ASSERT_EQ(levels.size(), c.distances.size()) << c.type.type << "/" << c.type.subType;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].distance, c.distances[i]);
            // Compares addresses: the level must point to the very set that getBatch() gives for
            // that name, not to another set of the same model.
            EXPECT_EQ(levels[i].batch, objects->getBatch(c.batches[i]));
        }
    }
    EXPECT_FALSE(details.contains({BUILDING, 2})) << "currency stores are not shown";
    EXPECT_FALSE(details.contains({BUILDING, 4})) << "nor road buildings";
    // The set exists by name from the start, but its storage waits for the first instance. An
    // unknown name throws instead of making a set.
    EXPECT_EQ(objects->getBatch("settlement")->capacity(), 0) << "no batch until an instance comes";
    EXPECT_THROW(objects->getBatch("no such set"), std::exception);
    // A plant's trees and shrubs draw its model from sets of their own, apart
    // from every other type's: the nothing plant's model is the test cube.
    for (const auto& plant : Simulation::Biomes::Manager::instance().plants) {
        const auto trees = objects->batchesOfType({TREE, plant.index});
        const auto shrubs = objects->batchesOfType({SHRUB, plant.index});
        ASSERT_EQ(trees.size(), 1u) << plant.name;
        ASSERT_EQ(shrubs.size(), 1u) << plant.name;
        // The two sets draw the same model and must still be different objects. Otherwise hiding a
        // plant's trees, or marking a coordinator for them, would reach its shrubs as well.
        EXPECT_NE(trees[0], shrubs[0]) << plant.name;
        EXPECT_EQ(trees[0]->getModelName(), plant.model);
        EXPECT_EQ(shrubs[0]->getModelName(), plant.model);
    }
    EXPECT_NE(objects->batchesOfType({TREE, 0}), objects->batchesOfType({TEST, 0}));
    EXPECT_TRUE(objects->batchesOfType({NOTHING, 0}).empty());
}

TEST_F(ObjectsDisplay, HidingTreesLeavesThePlantsShrubsDrawn) {
    const std::int32_t plant = firstPlant();
    objects->addComponentGroups(maker.list(maker.make(TREE, {0, 0}, {{{5, 0, 5}, plant}})));
    objects->addComponentGroups(maker.list(maker.make(SHRUB, {0, 0}, {{{6, 0, 6}, plant}})));
    view({{0, 0}});
    Graphics::Lighting lighting;
    // From here the tree is 3 units away and the shrub about 3.3, both close enough to be drawn as
    // models, so a count of zero for the tree can only come from its being hidden.
    lighting.eyePoint = {5.0f, 3.0f, 5.0f};
    objects->setTypeVisible({TREE, plant}, false);
    // Two frames, because the levels computed in the first are applied as instances in the second.
    for (int frame = 0; frame < 2; ++frame)
        objects->draw(Util::Time(), lighting);
    ASSERT_EQ(objects->batchesOfType({SHRUB, plant}).size(), 1u);
    ASSERT_EQ(objects->batchesOfType({TREE, plant}).size(), 1u);
    EXPECT_EQ(objects->batchesOfType({SHRUB, plant})[0]->instanceCount(), 1) << "the shrub";
    EXPECT_EQ(objects->batchesOfType({TREE, plant})[0]->instanceCount(), 0) << "no tree";
    EXPECT_FALSE(objects->isTypeVisible({TREE, plant}));
    EXPECT_TRUE(objects->isTypeVisible({SHRUB, plant}));
}

TEST_F(ObjectsDisplay, PlantChunksWithInstancesRegisterWithTheirTypesDrawCoordinator) {
    // The tree, shrub and deer all stand in the same chunk, but a coordinator is set for trees
    // alone. Two registrations in two frames mean that neither the shrub nor the deer registered
    // with it.
    const std::int32_t plant = plantNamed("oak");
    Graphics::DrawCoordinator trees(objectChunk, objectChunk * 3);
    objects->addComponentGroups(maker.list(maker.make(TREE, {128, 0}, {{{5, 0, 5}, plant}})));
    objects->addComponentGroups(maker.list(maker.make(SHRUB, {128, 0}, {{{6, 0, 6}, plant}})));
    objects->addComponentGroups(maker.list(maker.make(DEER, {128, 0}, {{{7, 0, 7}}})));
    view({{128, 0}});
    Graphics::Lighting lighting;
    // The chunk's origin (128, 0) plus the tree's place (5, 5) puts it at x = 133, z = 5, right
    // below this eye.
    lighting.eyePoint = {133.0f, 3.0f, 5.0f};
    const struct {
        const char* what;
        Graphics::DrawCoordinator* coordinator;
        std::size_t registered;
    } cases[] = {
        {"no coordinator for trees", nullptr, 0},
        {"the tree coordinator, both frames", &trees, 2},
    };
    // The order matters: the two frames without a coordinator already place the instances, so in
    // the second case the tree chunk has them from the first frame on and registers in both, which
    // gives 2. It also shows that a null coordinator is accepted.
    for (const auto& c : cases) {
        objects->setDrawCoordinator(c.coordinator, TREE);
        trees.clear();
        for (int frame = 0; frame < 2; ++frame)
            objects->draw(Util::Time(), lighting);
        EXPECT_EQ(trees.getCoordinates().size(), c.registered) << c.what << ": once a frame while the trees have instances";
        for (const glm::ivec2 origin : trees.getCoordinates())
            EXPECT_EQ(origin, glm::ivec2(128, 0)) << c.what;
    }
}

// Pixels: a deer and a tree drawn from a camera over a small framebuffer.
class ObjectsDrawn : public ObjectsDisplay {
protected:
    static constexpr int size = 64;

    // The same blue as the clear colour below, in bytes. A pixel that differs from it was covered
    // by something drawn.
    static constexpr glm::ivec3 backdrop{0, 0, 255};

    // The middle pixel with the camera looking at the world point from the
    // side (from farther along z), at noon, over a blue backdrop.
    glm::ivec3 middlePixel(glm::vec3 at, float away) {
        auto target = Kit::gl::Fbo::create(size, size);
        Kit::CameraPersp camera;
        camera.setPerspective(40.0f, 1.0f, 0.5f, 1000.0f);
        const glm::vec3 eye = at + glm::vec3(0.0f, away * 0.3f, away);
        camera.lookAt(eye, at, glm::vec3(0, 1, 0));
        Graphics::Lighting lighting;
        lighting.setHourOfDay(12.0f);
        lighting.camera = camera;
        // The global offset keeps its default, so the eye is given here in world units.
        lighting.eyePoint = eye;
        // Instances appear from the second frame on, once the levels computed in the first are
        // applied. Each frame clears the target, so the picture read afterwards is that of the
        // last one.
        for (int frame = 0; frame < 3; ++frame) {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, size, size);
            Kit::gl::ScopedDepth depth(true);
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Kit::gl::ScopedMatrices matrices;
            // Set after the scope above has saved the matrices, so the camera's matrices are
            // undone at the end of each frame.
            Kit::gl::setMatrices(camera);
            objects->draw(Util::Time(), lighting);
        }
        const auto picture = target->readPixels8u(target->getBounds());
        const uint8_t* p = picture.getData(size / 2, size / 2);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ObjectsDrawn, ADeerAndATreeAreDrawnWhereTheyStand) {
    const std::int32_t plant = plantNamed("oak");
    objects->addComponentGroups(maker.list(maker.make(DEER, {0, 0}, {{{20, 0, 20}}})));
    objects->addComponentGroups(maker.list(maker.make(TREE, {0, 0}, {{{60, 0, 20}, plant}})));
    view({{0, 0}});
    EXPECT_NE(middlePixel({20.0f, 0.9f, 20.0f}, 5.0f), backdrop) << "the deer's body";
    // Checked before the camera moves on. The eye is about 5.5 units from the deer's foot, between
    // the deer's limits of 2 and 8, hence level 1; from the tree's viewpoint below the deer would
    // be far past 8.
    EXPECT_EQ(objects->getBatch("deer_lod_1")->instanceCount(), 1);
    EXPECT_NE(middlePixel({60.0f, 8.0f, 20.0f}, 20.0f), backdrop) << "the tree's crown";
    // Both objects stand 20 units to the side, well outside a 40 degree view from 5 units away, so
    // the backdrop must show through. This proves that the two checks before it did not pass on
    // stray pixels.
    EXPECT_EQ(middlePixel({40.0f, 0.9f, 20.0f}, 5.0f), backdrop) << "between them";
}

// Whether any texel of a draw coordinator's image is marked.
bool marked(const Graphics::DrawCoordinator& coordinator) {
    const auto texture = coordinator.getTexture();
    std::vector<std::uint8_t> texels(std::size_t(texture->getWidth()) * std::size_t(texture->getHeight()), 0);
    // Rows are padded to four bytes by default. With an alignment of 1 they follow each other
    // closely and fill the vector exactly, whatever the width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture->getId(), 0, GL_RED, GL_UNSIGNED_BYTE, GLsizei(texels.size()), texels.data());
    return std::any_of(texels.begin(), texels.end(), [](std::uint8_t texel) { return texel > 0; });
}

// A plant's model marks the image of its own kind's coordinator, where the
// cards of that kind look for it: a tree's mark in the shrubs' image would
// hide the shrub card of its cell and leave the tree's card over its model.
// A tree and a shrub of one plant (one model) stand apart, each out of the
// other's view. The shrub stands behind the tree's view near enough to be a
// model too, so both kinds hold instances while the tree alone is seen.
TEST_F(ObjectsDrawn, ATreeModelsMarkNeverLandsInTheShrubsImage) {
    const std::int32_t plant = plantNamed("oak");
    Graphics::DrawCoordinator trees(objectChunk, objectChunk * 3), shrubs(objectChunk, objectChunk * 3);
    objects->setDrawCoordinator(&trees, TREE);
    objects->setDrawCoordinator(&shrubs, SHRUB);
    objects->addComponentGroups(maker.list(maker.make(TREE, {0, 0}, {{{30, 0, 30}, plant}})));
    objects->addComponentGroups(maker.list(maker.make(SHRUB, {0, 0}, {{{60, 0, 60}, plant}})));
    view({{0, 0}});
    // For the tree the eye is at (30, 14, 50) looking towards smaller z. The shrub at z = 60 is
    // behind it but about 35 units off, near enough to be a model. For the shrub the eye is at
    // (60, 14, 80), and the tree, 30 to the side at a depth of about 50, lies outside the 20
    // degrees on either side of the view.
    const struct {
        const char* what;
        glm::vec3 at;
        bool treesMarked;
        bool shrubsMarked;
    } cases[] = {
        {"the tree in view", {30.0f, 8.0f, 30.0f}, true, false},
        {"the shrub in view", {60.0f, 8.0f, 60.0f}, false, true},
    };
    for (const auto& c : cases) {
        // Marks gather over the frames, so both images start empty for each case; otherwise the
        // tree's mark from the first case would still count in the second.
        trees.clear();
        shrubs.clear();
        EXPECT_NE(middlePixel(c.at, 20.0f), backdrop) << c.what;
        EXPECT_EQ(marked(trees), c.treesMarked) << c.what;
        EXPECT_EQ(marked(shrubs), c.shrubsMarked) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ObjectsDrawn, TheDebugRayIsAWideLineDrawnAfterTheObjects) {
    EXPECT_FALSE(objects->getDebugRay().has_value());
    // The line runs along z at x = 30, and the picture below is taken at its middle, z = 20, from
    // the same x, so the line passes through the middle pixel. No groups were added, so nothing
    // else can cover the backdrop there.
    objects->setDebugRay({30.0f, 0.5f, 10.0f}, {30.0f, 0.5f, 30.0f});
    ASSERT_TRUE(objects->getDebugRay().has_value());
    EXPECT_EQ(objects->getDebugRay()->width, 5.0f);
    EXPECT_NE(middlePixel({30.0f, 0.5f, 20.0f}, 5.0f), backdrop);
    // Line width is context state and outlasts the draw, so the default is put back for whatever
    // draws next in this context.
    glLineWidth(1.0f);
}

} // namespace

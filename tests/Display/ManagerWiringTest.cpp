// The display manager's two hand-overs to the GPU side: the lighting it
// prepares each frame from the world's layers, and the data textures it
// serves the terrain meshes.
#include "DisplaySupport.h"

#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Type.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Data/WaterWorld.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <gtest/gtest.h>

namespace {

using namespace DisplaySupport;
using Simulation::Data::Layers::DebugOutput;
using Simulation::Data::Layers::Water;
using WaterWorldSupport::StandInStore;

// Each test gets a fresh world, height cache and camera from SetUp, files whatever stores it needs
// with addStore, and then makes its own manager. Because the manager is a local of the test body,
// it is destroyed before the fixture members it was built from.
class DisplayManagerWiring : public GLTest {
protected:
    static constexpr glm::ivec2 cells{64, 64};

    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<DisplayWorld>(cells, 1);
        cache = std::make_unique<Display::HeightCache>(world->fetch().getId(), world->fetch().getId(), cells, 1, false);
        // The first argument is the eye and the last the origin. The lighting test relies on these
        // numbers: eye (20, 90, 20) less origin (16, 0, 16) gives the relative eye (4, 90, 4) that
        // it expects.
        camera.place({20, 90, 20}, {32, 0, 40}, {16, 0, 16});
    }

    // Files a store that only holds its layer, made at once.
    template <typename LayerClass>
    std::shared_ptr<Simulation::Data::Layers::Layer> addStore(const std::string& name) {
        auto& service = *world->world->updateService;
        service.addStore(std::make_unique<StandInStore<LayerClass>>(&service, name, cells));
        // Fetching the layer here makes it exist before the manager goes looking for it, and the
        // returned pointer lets a test compare the manager's answers with the layer itself.
        return service.getLayer(name, 1, {0, 0}, false).layer;
    }

    // The camera is handed over by address, so it has to outlive the manager. The 320 by 200 given
    // here is the size the lighting test later expects as screenSize.
    std::unique_ptr<Display::Manager> makeManager() {
        auto manager = std::make_unique<Display::Manager>(*world->world, *cache, glm::ivec2(320, 200), *world->config);
        manager->setCamera(&camera);
        return manager;
    }

    std::unique_ptr<DisplayWorld> world;
    std::unique_ptr<Display::HeightCache> cache;
    TestCamera camera;
};

TEST_F(DisplayManagerWiring, LightingIsComputedEachFrameFromTheWaterAndDebugLayers) {
    addStore<Water>("water");
    addStore<DebugOutput>("debugOutput");
    auto manager = makeManager();
    // The flag has to start out set, or finding it cleared after the first pass would prove
    // nothing.
    ASSERT_TRUE(manager->lightingDirty);

    manager->prepareLighting();
    // A reference rather than a copy, so that the checks after the second prepareLighting() see
    // the new step count and layers.
    const Graphics::Lighting& lighting = manager->lighting;
    ASSERT_NE(lighting.shadowLayer, nullptr);
    // Asserted rather than expected, because the next line dereferences this layer.
    ASSERT_NE(lighting.lightingLayer, nullptr);
    EXPECT_NE(lighting.lightingLayer->getTexture(0), nullptr);
    EXPECT_EQ(lighting.shadowResolution, 1);
    EXPECT_EQ(lighting.stepCount, 1u);
    EXPECT_FALSE(manager->lightingDirty);
    EXPECT_EQ(lighting.eyePoint, glm::vec3(4, 90, 4)) << "relative to the origin, as the meshes' vertices";
    EXPECT_EQ(lighting.cameraGlobalOffset, glm::ivec3(16, 0, 16));
    EXPECT_EQ(lighting.camera.getEyePoint(), glm::vec3(4, 90, 4)) << "the kit camera, relative to the origin";
    EXPECT_EQ(lighting.screenSize, glm::ivec2(320, 200));

    // The address is kept for comparison alone: a second pass that made its layers again would
    // leave another pointer in shadowLayer.
    const auto* shadows = lighting.shadowLayer.get();
    manager->prepareLighting();
    EXPECT_EQ(lighting.stepCount, 2u) << "computed every frame";
    EXPECT_EQ(lighting.shadowLayer.get(), shadows) << "the layers are made once";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The outcomes together show how prepareLighting() proceeds: it makes the lighting layer even
// without the debug layer, skips the computing step, so stepCount stays 0, and leaves the dirty
// flag set so that a later frame can still do the work.
TEST_F(DisplayManagerWiring, WithoutTheDebugLayerTheLightingWaitsAndStaysDirty) {
    addStore<Water>("water");
    auto manager = makeManager();
    manager->prepareLighting();
    EXPECT_EQ(manager->lighting.stepCount, 0u);
    EXPECT_TRUE(manager->lightingDirty);
    EXPECT_NE(manager->lighting.lightingLayer, nullptr);
}

TEST_F(DisplayManagerWiring, DataTexturesComeFromTheWorldsLayersNamedDataAndTheFrame) {
    const auto water = addStore<Water>("water");
    auto manager = makeManager();
    const auto named = Kit::gl::Texture2d::create(4, 4);
    world->world->updateService->addNamedLayer("rockDepths", named);

    using Request = Graphics::Terrain::DataTextureRequest;
    // In a request the fourth field picks the texture within a layer, the fifth asks for a named
    // texture instead of a store's layer, and the sixth asks for an attachment of the main
    // framebuffer.
    const auto ask = [&](Request request) { return manager->getDataTexture(request); };
    // An answer that found nothing has no texture but still carries resolution 1 with zero offset
    // and size. A failed lookup is therefore told by these defaults, not by an exception.
    const auto empty = [](const Graphics::Terrain::DataTexture& answer) {
        return !answer.present() && answer.resolution == 1 && answer.offset == glm::ivec2(0) &&
               answer.size == glm::ivec2(0);
    };

    const auto rows = water->getGPUData()->textures;
    // Row 1 is read below, so the layer needs at least two textures. Row 1 is asked for rather
    // than row 0, because an answer that ignored the index would pass unnoticed with row 0.
    ASSERT_GE(rows.size(), 2u);
    const auto second = ask({"water", {0, 0}, 1, 1});
    EXPECT_EQ(second.texture, rows[1].texture);
    EXPECT_EQ(second.size, water->size);
    EXPECT_EQ(second.offset, water->offset);
    EXPECT_EQ(second.resolution, water->resolution);
    // Indexes run from 0 to rows.size() - 1, so rows.size() is the first one out of range. The
    // cast is there because the request's index is signed, which the next check uses with -1.
    EXPECT_TRUE(empty(ask({"water", {0, 0}, 1, int(rows.size())}))) << "past the layer's rows";
    EXPECT_TRUE(empty(ask({"water", {0, 0}, 1, -1})));
    EXPECT_TRUE(empty(ask({"no such store", {0, 0}, 1, 0})));

    const auto shared = ask({"rockDepths", {0, 0}, 0, 0, true});
    // A named texture comes back in alternativeTexture, not in texture, and with resolution 0,
    // unlike a layer's answer or an empty one.
    EXPECT_EQ(shared.alternativeTexture, named);
    EXPECT_EQ(shared.resolution, 0);
    EXPECT_TRUE(empty(ask({"nothing named so", {0, 0}, 0, 0, true})));

    EXPECT_TRUE(empty(ask({"currentDepth", {0, 0}, 0, 0, false, true}))) << "no frame drawn yet";
    Kit::gl::Fbo::Format format;
    // Depth is asked for as a texture because the request below is answered with the framebuffer's
    // depth texture.
    format.depthTexture();
    manager->mainFramebuffer = Kit::gl::Fbo::create(32, 32, format);
    const auto depth = ask({"currentDepth", {0, 0}, 0, 0, false, true});
    EXPECT_EQ(depth.texture, manager->mainFramebuffer->getDepthTexture());
    // Resolution 1 and zero size are also what an empty answer carries, so for the frame's
    // attachments the texture is what tells success from failure.
    EXPECT_EQ(depth.resolution, 1);
    EXPECT_EQ(depth.size, glm::ivec2(0));
    EXPECT_EQ(ask({"currentColour", {0, 0}, 0, 0, false, true}).texture, manager->mainFramebuffer->getColorTexture());
    // An unknown attachment name gives the empty answer even though a framebuffer now exists, so
    // the name is checked apart from the framebuffer.
    EXPECT_TRUE(empty(ask({"currentStencil", {0, 0}, 0, 0, false, true})));
}

TEST_F(DisplayManagerWiring, LandMeshIsReadyOnceTheWorldHoldsEveryLayerItDrawsFrom) {
    addStore<Water>("water");
    addStore<Simulation::Data::Layers::LandHeight>("landHeight");
    addStore<Simulation::Data::Layers::WaterOffset>("waterOffset");
    auto manager = makeManager();
    world->world->updateService->addNamedLayer("rockDepths", Kit::gl::Texture2d::create(4, 4));
    // The pool is given the manager's bare address. Declared after the manager, it is destroyed
    // first.
    Graphics::Terrain::LandMeshPool pool(glm::ivec2(17), manager.get());
    const auto mesh = pool.getMesh(glm::ivec2(17), {0, 0, 0}, 1);

    // Fetching with a layer missing must be harmless, since the mesh is simply asked again later:
    // the same mesh turns ready below once the biome store is filed and the textures are fetched a
    // second time.
    EXPECT_NO_THROW(mesh->fetchDataTextures(*manager));
    EXPECT_FALSE(mesh->isReady()) << "the world has no biome store yet";

    addStore<Simulation::Data::Layers::Biomes::Biome>("biome");
    mesh->fetchDataTextures(*manager);
    EXPECT_TRUE(mesh->isReady());
}

TEST_F(DisplayManagerWiring, HighlightAreaReachesTheShadersThatAsk) {
    auto manager = makeManager();
    manager->highlightStart = {12.5f, -3.0f};
    manager->highlightEnd = {40.0f, 77.25f};
    // Both uniforms feed the output colour. A uniform that does not affect the output may be
    // dropped by the linker, and then it has no location to read back from.
    const auto program = Kit::gl::GlslProg::create(
        "#version 450\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n",
        "#version 450\nuniform vec2 highlightStart;\nuniform vec2 highlightEnd;\nout vec4 colour;\n"
        "void main() { colour = vec4(highlightStart, highlightEnd); }\n");
    manager->setHighlightUniforms(program);
    const auto read = [&](const char* name) {
        // Starts at a value that matches neither expected pair, so a read that writes nothing
        // fails the comparison.
        glm::vec2 value(-1.0f);
        glGetUniformfv(program->getHandle(), program->getUniformLocation(name), &value.x);
        return value;
    };
    EXPECT_EQ(read("highlightStart"), glm::vec2(12.5f, -3.0f));
    EXPECT_EQ(read("highlightEnd"), glm::vec2(40.0f, 77.25f));
}

// The catalogue filed with the manager: the first layers, and the billboard
// layers following the performance settings.
TEST_F(DisplayManagerWiring, TheCatalogueGivesTheFirstLayersAndFollowsTheSettings) {
    auto manager = makeManager();
    manager->useLayerCatalogue();
    // The catalogue knows more layers than it makes: 18 factories are registered, while some, such
    // as numerical and chunks, get a layer only through addLayer().
    EXPECT_EQ(manager->getLayerFactoryNames().size(), 18u);
    for (const char* name : {"land", "water", "trees", "shrubs", "grass", "marsh_grass", "lava", "targets",
                             "topographic", "rainfall", "groundwater", "ice"})
        EXPECT_NE(manager->findLayer(name), nullptr) << name;
    EXPECT_EQ(manager->findLayer("numerical"), nullptr) << "made on request only";
    EXPECT_TRUE(manager->findLayer("land")->resolutions.begin()->second.textureSet.hasTexture) << "the grass pair";
    EXPECT_TRUE(manager->findLayer("water")->resolutions.begin()->second.textureSet.hasTexture) << "nothing1024";
    manager->addLayer("chunks");
    EXPECT_EQ(manager->findLayer("chunks")->resolutions.size(), 11u);

    const auto before = manager->findLayer("trees");
    // A copy of the current settings, changed one step at a time. The 777 set here is still in it
    // at the second change, which is why the rebuilt trees layer is expected to start at 777 too.
    Util::PerformanceSettings settings = manager->performanceSettings;
    settings.biomeTreeBillboardBoundary.start = 777.0f;
    manager->onPerformanceSettingsChanged(settings);
    EXPECT_EQ(manager->findLayer("trees"), before) << "same number of views";
    EXPECT_EQ(before->resolutions.begin()->second.transition[0], 777.0f) << "transitions refreshed";

    // A different number of views cannot be met by refreshing transitions, so the layer is
    // replaced: findLayer() returns another object from here on, where the earlier change kept the
    // same one.
    settings.billboardNumberOfViews = 2;
    settings.biomeShrubBillboardBoundary.start = 555.0f;
    manager->onPerformanceSettingsChanged(settings);
    const auto trees = manager->findLayer("trees");
    ASSERT_NE(trees, before);
    EXPECT_EQ(trees->resolutions.begin()->second.transition[0], 777.0f);
    EXPECT_EQ(manager->findLayer("shrubs")->resolutions.begin()->second.transition[0], 555.0f);
    EXPECT_FALSE(trees->transparent) << "the rebuilt cards are cut-outs, drawn with the opaque layers";

    // The billboards write where they stand into the manager's coordinators,
    // rebuilt layers too.
    ASSERT_NE(manager->getTreeDrawCoordinator(), nullptr);
    ASSERT_NE(manager->getShrubDrawCoordinator(), nullptr);
    EXPECT_EQ(trees->drawCoordinator, manager->getTreeDrawCoordinator());
    EXPECT_EQ(manager->findLayer("shrubs")->drawCoordinator, manager->getShrubDrawCoordinator());
    // The replaced layer and its successor name the same coordinator, so a rebuild does not make
    // new coordinators.
    EXPECT_EQ(before->drawCoordinator, manager->getTreeDrawCoordinator());
    EXPECT_EQ(manager->getTreeDrawCoordinator()->getTexture()->getSize(), glm::ivec2(128 * 3));
}

// The objects display and the path tool come with the catalogue; the
// display hands the objects its chunks every frame and its settings on change.
TEST_F(DisplayManagerWiring, TheObjectsDisplayFollowsTheDisplaysChunksAndSettings) {
    auto manager = makeManager();
    EXPECT_EQ(manager->objects, nullptr) << "made with the GL side";
    manager->useLayerCatalogue();
    ASSERT_NE(manager->objects, nullptr);
    ASSERT_NE(manager->path, nullptr);
    manager->update();
    Display::Objects::Manager::OriginSet expected;
    // Visible chunks come in several sizes. The objects take those of the manager's own chunk
    // size, identified by position alone, so the expected set is filtered the same way.
    for (const auto& chunk : manager->getVisibleChunks())
        if (chunk.size == manager->chunkSize)
            expected.insert(chunk.position);
    // Without this check two empty sets would compare equal and the test would pass with nothing
    // in view.
    EXPECT_FALSE(expected.empty()) << "the camera looks at the land from close by";
    EXPECT_EQ(manager->objects->getVisibleChunks(), expected);

    const auto treeDistance = [&] {
        const auto& details = manager->objects->getTypeDetails();
        // lower_bound finds the first entry at or after sub-type 1, so the test does not depend on
        // a tree with exactly that sub-type. The table is looked up anew at each call and so shows
        // the changed settings.
        const auto tree = details.lower_bound(Display::Objects::ObjectType{Simulation::Objects::TREE, 1});
        return tree->second.levels.at(0).distance;
    };
    Util::PerformanceSettings settings = manager->performanceSettings;
    // The far end is the centre plus half the length: 100 + 20 / 2 = 110.
    settings.biomeTreeModelBillboardBoundary.centre = 100.0f;
    settings.biomeTreeModelBillboardBoundary.length = 20.0f;
    manager->onPerformanceSettingsChanged(settings);
    EXPECT_EQ(treeDistance(), 110.0f) << "plant models reach the far end of their billboard boundary";
}

// The objects' movers ask the display's path maps for their routes while the
// display lives, and nothing once it is gone.
TEST_F(DisplayManagerWiring, TheObjectsAskTheDisplaysPathMapsWhileTheDisplayLives) {
    auto& gameWorld = *world->world;
    gameWorld.objects = std::make_unique<Simulation::Objects::Manager>(world->fetch().getId(), cells, glm::ivec2(128),
                                                                     1);
    cache->pathsEnabled = true;
    cache->setPathTarget({10, 10});
    cache->setPendingHeights(flatHeights(cells, 1.0f));
    cache->setPendingOffsets(noOffsets(cells));
    // The path maps are built from the pending heights and offsets, so both are handed in, with
    // paths enabled and the target set, before this call.
    ASSERT_TRUE(cache->processPending());
    // This reference points into gameWorld.objects, so it can be used until the reset at the end
    // of the test.
    auto& paths = *gameWorld.objects->registry.heightCache;
    {
        // Making the manager connects the objects' height cache to the display's, and leaving this
        // block destroys it and cuts the link. The path queries before and after the closing brace
        // test the two states.
        auto manager = makeManager();
        // A road route ends at the path target, (10, 10).
        EXPECT_EQ(paths.roadPath({2, 2}).back().position, glm::ivec2(10, 10));
        EXPECT_EQ(paths.plainPath({2, 2}).size(), cache->terrainPath({2, 2}).size());
    }
    EXPECT_TRUE(paths.roadPath({2, 2}).empty());
    // A query without a display is answered with an empty route and a reported error. The test has
    // to claim that report as expected.
    EXPECT_TRUE(assertReported("display height cache not found"));
    gameWorld.objects.reset();
}

} // namespace

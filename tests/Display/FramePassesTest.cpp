// The frame passes on a headless context: which framebuffers a frame goes
// through, when the background's average colour moves, and what each render
// group tells the other services.
#include "DisplaySupport.h"

#include "Display/FirstStartDefaults.h"
#include "Display/HeightCache.h"
#include "Display/Layers/Billboards.h"
#include "Display/Layers/Chunk.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Terrain/MapSide.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Graphics/Textures/TextureSet.h"
#include "Support/GLTest.h"
#include "Util/Exception.h"
#include "Util/Config.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Services/MessageKind.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace DisplaySupport;
namespace Kind = Util::Services::MessageKind;

// The vertex stage of the tests' own scenes: each pixel's look is decided by
// their fragment stages alone.
constexpr const char* sceneVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
void main() { gl_Position = kitModelViewProjection * kitPosition; }
)";

// Meshes that draw nothing and ask for the display's frame, or only for a
// store, as the water and the other late layers do.
class FrameReaderMesh : public Graphics::Terrain::Mesh {
public:
    FrameReaderMesh(glm::ivec2 size, glm::ivec3 position, bool readsFrame)
        : Mesh(size, position, 1, Graphics::Textures::TextureSet::makeDefault()), readsFrame(readsFrame) {}
    std::vector<Graphics::Terrain::DataTextureRequest> dataTextureRequests() override {
        if (!readsFrame)
            return {{"water", {0, 0}, 0, 0, false, false}};
        return {{"currentColour", {0, 0}, 0, 0, false, true}, {"currentDepth", {0, 0}, 0, 0, false, true}};
    }
    bool readsFrame;
};

class FrameReaderPool : public Graphics::Terrain::MeshPool {
public:
    explicit FrameReaderPool(bool readsFrame)
        : MeshPool("frame readers", glm::ivec2(2), Graphics::Terrain::MeshType::Points), readsFrame(readsFrame) {}
    std::shared_ptr<Graphics::Terrain::Mesh> create(glm::ivec3 position) override {
        return std::make_shared<FrameReaderMesh>(size, position, readsFrame);
    }
    bool readsFrame;
};

// The display with its frame's records kept, in order, besides going to the
// ring as ever.
class RecordingManager : public Display::Manager {
public:
    using Manager::Manager;

    void recordTimestamp(std::string_view label, std::int64_t tag) override {
        records.emplace_back(std::string(label), tag);
        Manager::recordTimestamp(label, tag);
    }

    std::vector<std::pair<std::string, std::int64_t>> records;
};

class FramePasses : public GLTest {
protected:
    static constexpr glm::ivec2 cells{64, 64};
    static constexpr glm::ivec2 window{96, 54};

    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<DisplayWorld>(cells, 1);
        cache = std::make_unique<Display::HeightCache>(world->fetch().getId(), world->fetch().getId(), cells, 1, false);
        auto made = std::make_unique<RecordingManager>(*world->world, *cache, window, *world->config);
        recorder = made.get();
        manager = std::move(made);
        camera.persp.setPerspective(60.0f, float(window.x) / float(window.y), 1.0f, 5000.0f);
        camera.place({32, 80, 120}, {32, 0, 32});
        manager->setCamera(&camera);
        target = Kit::gl::Fbo::create(window.x, window.y);
        Display::frameCounter = 0;
    }

    // One frame into the target; the frame messages the display sent.
    int drawFrame() {
        Kit::gl::ScopedFramebuffer bound(target);
        manager->draw(Util::Time());
        int frameMessages = 0;
        for (const auto& message : world->fetch().take())
            frameMessages += message->kind == Kind::FrameDrawn && message->sender == manager->getId();
        return frameMessages;
    }

    // A layer filed under `name` with one chunk to draw, of meshes that read
    // the frame or not.
    std::shared_ptr<Display::Layers::Layer> addChunkLayer(const std::string& name, bool transparent, bool readsFrame) {
        return addWithChunk<Display::Layers::Layer>(name, readsFrame, [transparent](Display::Layers::Layer& layer) {
            layer.transparent = transparent;
        });
    }

    // The same with a layer of the kind given, set up by `setUp`.
    template <typename Kind>
    std::shared_ptr<Kind> addWithChunk(const std::string& name, bool readsFrame,
                                       std::function<void(Kind&)> setUp = [](Kind&) {}) {
        manager->setLayerFactory(name, [this, name, readsFrame, setUp] {
            auto layer = std::make_shared<Kind>(name, glm::ivec2(32), manager.get());
            setUp(*layer);
            auto pool = std::make_unique<FrameReaderPool>(readsFrame);
            Display::Layers::ChunkNode node;
            node.size = glm::ivec2(32);
            layer->chunks[node] =
                std::make_unique<Display::Layers::Chunk>(node, glm::ivec2(2), 1, manager.get(), pool.get(), 0);
            layer->drawList.push_back(node);
            layer->addMeshPool(std::move(pool));
            return layer;
        });
        manager->addLayer(name);
        return std::dynamic_pointer_cast<Kind>(manager->findLayer(name));
    }

    // The records of a frame's render scopes, in order, once a frame before
    // it has had its chunks' data fetched.
    std::vector<std::string> frameScopes() {
        drawFrame();
        recorder->records.clear();
        drawFrame();
        std::vector<std::string> scopes;
        for (const auto& [label, tag] : recorder->records)
            if (tag == Util::Performance::Tag::renderScope)
                scopes.push_back(label);
        return scopes;
    }

    // The average colour the background reads now.
    glm::vec4 average() {
        const auto& last = manager->averageColourFramebuffers[1 - manager->averageColourIndex];
        const auto pixel = last->readPixels32f(last->getBounds());
        const float* p = pixel.getData(0, 0);
        return {p[0], p[1], p[2], p[3]};
    }

    glm::ivec3 targetPixel(int x, int y) {
        const auto picture = target->readPixels8u(target->getBounds());
        const uint8_t* p = picture.getData(x, y);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<DisplayWorld> world;
    std::unique_ptr<Display::HeightCache> cache;
    std::unique_ptr<Display::Manager> manager;
    RecordingManager* recorder = nullptr;
    TestCamera camera;
    Kit::gl::FboRef target;
};

TEST_F(FramePasses, TheFrameNeedsACamera) {
    manager->setCamera(nullptr);
    try {
        manager->draw(Util::Time());
        ADD_FAILURE() << "a frame needs a camera";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind("camera not set ", 0), 0u) << error.what();
    }
}

TEST_F(FramePasses, FramebuffersFollowTheWindowSizeAndAMinimisedWindowKeepsThem) {
    drawFrame();
    const auto main = manager->mainFramebuffer;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getSize(), window);
    EXPECT_EQ(main->getSamples(), 4);
    EXPECT_EQ(main->getDepthTexture()->getInternalFormat(), GL_DEPTH_COMPONENT32F);
    const auto pass = manager->passFramebuffer->getColorTexture();
    EXPECT_EQ(pass->getTarget(), GLenum(GL_TEXTURE_RECTANGLE));
    EXPECT_EQ(pass->getInternalFormat(), GL_RGBA32F);
    EXPECT_EQ(manager->averageColourFramebuffers[0]->getSize(), glm::ivec2(1, 1));

    manager->setSize({0, 480});
    EXPECT_EQ(manager->mainFramebuffer, main) << "a zero side keeps the framebuffers";
    manager->setSize({64, 48});
    EXPECT_NE(manager->mainFramebuffer, main);
    EXPECT_EQ(manager->mainFramebuffer->getSize(), glm::ivec2(64, 48));
    EXPECT_EQ(manager->passFramebuffer->getSize(), glm::ivec2(64, 48));
}

// With the setting off the scene has one sample a pixel and cannot be read
// while it is drawn into: the layers that read the frame get a copy of the
// opaque scene instead. A change takes effect at the next frame.
TEST_F(FramePasses, TheAntialiasingSettingGivesTheSceneFourSamplesOrOneWithACopyForItsReaders) {
    auto& config = Util::Config::instance();
    manager->drawObjects = [](const Util::Time&, const Graphics::Lighting&) {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    const auto frameTexture = [&](const char* name) {
        Graphics::Terrain::DataTextureRequest request;
        request.layerName = name;
        request.framebuffer = true;
        return manager->getDataTexture(request).texture;
    };
    // A late layer reads the frame, so the single-sampled frame is copied.
    addChunkLayer("reader", true, true);
    for (const bool antialiasing : {false, true, false}) {
        const std::string name = antialiasing ? "on" : "off";
        config.setBool("antialiasing", antialiasing);
        drawFrame();
        const auto& main = manager->mainFramebuffer;
        ASSERT_NE(main, nullptr) << name;
        EXPECT_EQ(main->getSamples(), antialiasing ? 4 : 0) << name;
        EXPECT_EQ(manager->frameCopy != nullptr, !antialiasing) << name;
        const auto& read = antialiasing ? main : manager->frameCopy;
        EXPECT_EQ(frameTexture("currentColour"), read->getColorTexture()) << name;
        EXPECT_EQ(frameTexture("currentDepth"), read->getDepthTexture()) << name;
        if (!antialiasing) {
            EXPECT_NE(frameTexture("currentColour"), main->getColorTexture()) << name;
            EXPECT_EQ(read->getSize(), main->getSize()) << name;
            const auto copied = read->readPixels8u(read->getBounds());
            const uint8_t* p = copied.getData(window.x / 2, window.y / 2);
            EXPECT_EQ(glm::ivec3(p[0], p[1], p[2]), glm::ivec3(255, 0, 0)) << "the copy holds the opaque scene";
        }
        EXPECT_EQ(targetPixel(window.x / 2, window.y / 2), glm::ivec3(255, 0, 0)) << name;
    }
    config.setBool("antialiasing", true);
}

// With one sample the opaque scene is copied for the late layers that read
// it; a frame in which no chunk drawn late asks for it goes without the copy.
// Each frame's opaque scene has a colour of its own, so the copy shows
// whether it was made in that frame.
TEST_F(FramePasses, TheOpaqueFrameIsCopiedOnlyWhenALateChunkThatReadsItIsDrawn) {
    auto& config = Util::Config::instance();
    config.setBool("antialiasing", false);
    int frame = 0;
    const auto sceneColour = [](int k) { return glm::ivec3(40 + 20 * k, 200 - 20 * k, 10 * k); };
    manager->drawObjects = [&](const Util::Time&, const Graphics::Lighting&) {
        const glm::vec3 colour = glm::vec3(sceneColour(frame)) / 255.0f;
        glClearColor(colour.r, colour.g, colour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool copied;
    };
    std::shared_ptr<Display::Layers::Layer> reader;
    const Case cases[] = {
        {"no layers", [] {}, false},
        {"a late layer that reads only stores", [&] { addChunkLayer("store reader", true, false); }, false},
        {"an opaque layer that asks for the frame", [&] { addChunkLayer("opaque reader", false, true); }, false},
        {"a late layer that reads the frame", [&] { reader = addChunkLayer("reader", true, true); }, true},
        {"that layer hidden", [&] { reader->visible = false; }, false},
        {"shown again with nothing in view", [&] {
             reader->visible = true;
             reader->drawList.clear();
         }, false},
        {"a chunk of it in view again", [&] { reader->drawList.push_back(reader->chunks.begin()->first); }, true},
    };
    drawFrame();
    for (const Case& c : cases) {
        ++frame;
        c.arrange();
        drawFrame();
        ASSERT_NE(manager->frameCopy, nullptr) << c.what;
        const auto copy = manager->frameCopy->readPixels8u(manager->frameCopy->getBounds());
        const uint8_t* p = copy.getData(window.x / 2, window.y / 2);
        EXPECT_EQ(glm::ivec3(p[0], p[1], p[2]) == sceneColour(frame), c.copied) << c.what;
        EXPECT_EQ(targetPixel(window.x / 2, window.y / 2), sceneColour(frame)) << c.what << ": the frame is drawn";
    }
    config.setBool("antialiasing", true);
}

// Each record of the frame says what the stretch since the record before it
// cost: every layer, the models and the map's sides end on one of their own,
// in the order they are drawn (the opaque layers, the models, the late
// layers by their order, the sides), so that no record holds the cost of
// another part of the frame. A layer hidden or with no chunk in view draws
// nothing and ends no scene.
TEST_F(FramePasses, EachLayerTheModelsAndTheMapSidesEndOnARecordOfTheirOwn) {
    addChunkLayer("ground b", false, false);
    addChunkLayer("ground a", false, false);
    addChunkLayer("ground hidden", false, false)->visible = false;
    addChunkLayer("ground out of view", false, false)->drawList.clear();
    addChunkLayer("late first", true, false)->transparentOrder = 2;
    addChunkLayer("late second", true, false)->transparentOrder = 5;
    addChunkLayer("late zero", true, false)->transparentOrder = 1;
    addChunkLayer("late hidden", true, false)->visible = false;
    manager->drawObjects = [](const Util::Time&, const Graphics::Lighting&) {};
    struct Case {
        bool models;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true,
         {"camera setup", "ground a", "ground b", "objects", "extras", "tools", "late zero", "late first",
          "late second", "map sides"}},
        {false,
         {"camera setup", "ground a", "ground b", "extras", "tools", "late zero", "late first", "late second",
          "map sides"}},
    };
    for (const Case& c : cases) {
        manager->objectsVisible = c.models;
        EXPECT_EQ(frameScopes(), c.expected) << (c.models ? "with the models" : "without them");
    }
}

// The tree cards are drawn between the land's passes (inside the land's own
// record) when one of their chunks is in reach, so that the ground is not
// shaded under them; with none in reach the land keeps and compares no
// depth, and the cards follow it as the other opaque layers; hidden, they
// draw nothing and end no scene. Wherever they draw, the models come first:
// a tree card leaves its cell to the tree's model only where the model has
// marked it.
TEST_F(FramePasses, TheTreeCardsAreDrawnWithinTheLandOnlyWhenOneIsInReach) {
    auto& config = Util::Config::instance();
    config.setBool("antialiasing", false);
    // Meshes that read only the frame, which is always there: ready at
    // every draw.
    addWithChunk<Display::Layers::LandLayer>("land", true);
    const auto trees = addWithChunk<Display::Layers::Billboards>("trees", true);
    ASSERT_NE(trees, nullptr);
    struct Case {
        const char* what;
        bool inReach;
        bool shown;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a card in reach", true, true, {"camera setup", "objects", "trees", "land", "extras"}},
        {"every chunk too far", false, true, {"camera setup", "land", "objects", "trees", "extras"}},
        {"the layer hidden", true, false, {"camera setup", "land", "objects", "extras"}},
    };
    for (const Case& c : cases) {
        trees->chunks.begin()->second->visible = c.inReach;
        trees->visible = c.shown;
        std::vector<std::string> scopes = frameScopes();
        scopes.resize(std::min(scopes.size(), c.expected.size()));
        EXPECT_EQ(scopes, c.expected) << c.what;
    }
    config.setBool("antialiasing", true);
}

// The first start leaves four samples off only under renderers that shade
// on the processor.
// What the late layers read is the opaque frame itself: every pixel's colour
// and depth, to the last bit, neither shifted nor flipped. The scene gives
// each pixel a colour and a depth of its own, the depths not on any 8- or
// 24-bit step.
TEST_F(FramePasses, TheCopyTheLateLayersReadHoldsTheOpaqueFramesEveryColourAndDepthExactly) {
    auto& config = Util::Config::instance();
    config.setBool("antialiasing", false);
    addChunkLayer("reader", true, true);
    const auto scene = Kit::gl::GlslProg::create(sceneVertex,
                                                 R"(#version 450
out vec4 colour;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    colour = vec4(float(at.x) / 255.0, float(at.y) / 255.0, float((at.x * 7 + at.y * 3) % 256) / 255.0, 1.0);
    gl_FragDepth = fract(float(at.x * 131 + at.y * 71) * 0.0001234567);
}
)");
    manager->drawObjects = [&](const Util::Time&, const Graphics::Lighting&) {
        Kit::gl::ScopedDepthTest depth(true, GL_ALWAYS);
        Kit::gl::ScopedBlend blend(false);
        Kit::gl::ScopedGlslProg program(scene);
        Kit::gl::pushMatrices();
        Kit::gl::setMatricesWindow(window.x, window.y);
        Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(window.x), float(window.y)));
        Kit::gl::popMatrices();
    };
    drawFrame();
    ASSERT_NE(manager->frameCopy, nullptr);
    const auto texels = [](const Kit::gl::Texture2dRef& texture, GLenum format, GLenum type, std::size_t bytes) {
        std::vector<std::uint8_t> data(bytes);
        glGetTextureImage(texture->getId(), 0, format, type, GLsizei(data.size()), data.data());
        return data;
    };
    const std::size_t pixels = std::size_t(window.x) * std::size_t(window.y);
    const auto frameColour = texels(manager->mainFramebuffer->getColorTexture(), GL_RGBA, GL_UNSIGNED_BYTE, 4 * pixels);
    const auto copyColour = texels(manager->frameCopy->getColorTexture(), GL_RGBA, GL_UNSIGNED_BYTE, 4 * pixels);
    const auto frameDepth =
        texels(manager->mainFramebuffer->getDepthTexture(), GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(float) * pixels);
    const auto copyDepth =
        texels(manager->frameCopy->getDepthTexture(), GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(float) * pixels);
    EXPECT_TRUE(frameColour == copyColour) << "colour";
    EXPECT_TRUE(frameDepth == copyDepth) << "depth";
    std::set<float> depths;
    for (std::size_t k = 0; k < pixels; ++k) {
        float depth = 0.0f;
        std::memcpy(&depth, frameDepth.data() + sizeof(float) * k, sizeof(float));
        depths.insert(depth);
    }
    EXPECT_GT(depths.size(), pixels / 2) << "the scene gave the pixels depths of their own";
    config.setBool("antialiasing", true);
}

TEST(SceneSamples, TheFirstStartChoosesFromTheRenderersName) {
    const struct {
        const char* renderer;
        bool antialiasing;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"softpipe", false},
        {"Mesa X11 swrast", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display::graphicsDefaultsFor(c.renderer).antialiasing, c.antialiasing) << c.renderer;
}

TEST_F(FramePasses, AWindowMinimisedFromTheStartDrawsNothingUntilItHasASize) {
    manager = std::make_unique<Display::Manager>(*world->world, *cache, glm::ivec2(0, 0), *world->config);
    manager->setCamera(&camera);
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(manager->mainFramebuffer, nullptr);
    manager->setSize(window);
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(targetPixel(0, 0), glm::ivec3(136, 231, 247));
}

// The scene here is whatever the objects step draws: red over the whole
// frame, which drags the average towards red each time it is taken.
TEST_F(FramePasses, AverageColourIsTakenEveryFourthFrameAndHeldWhileFineChunksShow) {
    manager->drawObjects = [](const Util::Time&, const Graphics::Lighting&) {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    drawFrame();
    const glm::vec4 sky = glm::vec4(136, 231, 247, 255) / 255.0f;
    const glm::vec4 first = average();
    EXPECT_GT(first.r, sky.r);
    EXPECT_LT(first.b, sky.b);

    std::vector<int> movedOn;
    glm::vec4 last = first;
    for (int frame = 1; frame <= 16; ++frame) {
        manager->levelOfDetail.fineChunksVisible = frame > 9;
        const auto index = manager->averageColourIndex;
        drawFrame();
        const glm::vec4 now = average();
        if (now != last) {
            movedOn.push_back(frame);
            EXPECT_NE(manager->averageColourIndex, index) << frame;
        } else {
            EXPECT_EQ(manager->averageColourIndex, index) << frame;
        }
        last = now;
    }
    EXPECT_EQ(movedOn, (std::vector<int>{4, 8})) << "frame 12 and 16 come while fine chunks show";
    EXPECT_EQ(Display::frameCounter, 17);
}

TEST_F(FramePasses, OnlyTheSceneGroupsTellTheServicesAFrameWasDrawn) {
    const struct {
        int group;
        int frameMessages;
        const char* missingLayer;
    } cases[] = {
        {0, 1, nullptr},
        {1, 1, nullptr},
        {2, 0, "topographic layer missing"},
        {3, 0, "rainfall layer not found"},
        {4, 0, "groundwater layer not found"},
    };
    for (const auto& c : cases) {
        manager->setRenderGroup(c.group);
        const int counter = Display::frameCounter;
        const auto index = manager->averageColourIndex;
        EXPECT_EQ(drawFrame(), c.frameMessages) << c.group;
        if (c.missingLayer) {
            EXPECT_TRUE(assertReported(c.missingLayer)) << c.group;
            EXPECT_EQ(Display::frameCounter, counter) << c.group;
            EXPECT_EQ(manager->averageColourIndex, index) << c.group;
        } else {
            EXPECT_EQ(Display::frameCounter, counter + 1) << c.group;
        }
        for (const auto& side : manager->mapSides)
            EXPECT_FALSE(side->overrideEnabled) << c.group << ": the walls' override ends with its pass";
        // Uncovered: the sky, over the whole target, whatever the group.
        EXPECT_EQ(targetPixel(window.x - 1, window.y - 1), glm::ivec3(136, 231, 247)) << c.group;
    }
    EXPECT_EQ(manager->mapSides.size(), 4u);
}

// What the billboards wrote last frame is gone before any group draws.
TEST_F(FramePasses, EveryFrameStartsWithEmptyDrawCoordinators) {
    manager->useLayerCatalogue();
    for (int group : {0, 2, 3}) {
        manager->setRenderGroup(group);
        for (auto* coordinator : {manager->getTreeDrawCoordinator(), manager->getShrubDrawCoordinator()})
            coordinator->add({128, 256});
        drawFrame();
        EXPECT_TRUE(manager->getTreeDrawCoordinator()->getCoordinates().empty()) << group;
        EXPECT_TRUE(manager->getShrubDrawCoordinator()->getCoordinates().empty()) << group;
    }
}

TEST_F(FramePasses, ASceneSizeWithAZeroSideMeansTheFramebuffersSize) {
    {
        Kit::gl::ScopedFramebuffer bound(target);
        manager->drawAll(Util::Time(), {0, 300});
    }
    for (const glm::ivec2 corner : {glm::ivec2(0, 0), window - 1})
        EXPECT_EQ(targetPixel(corner.x, corner.y), glm::ivec3(136, 231, 247));
}

TEST_F(FramePasses, AnExportFramebufferIsNewAndLeavesTheDisplaysOwn) {
    drawFrame();
    const auto main = manager->mainFramebuffer;
    const auto exported = manager->drawToFramebuffer({40, 40});
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->getSize(), glm::ivec2(40, 40));
    EXPECT_EQ(exported->getSamples(), 0);
    EXPECT_EQ(manager->mainFramebuffer, main);
    EXPECT_EQ(manager->framebufferSize, window);
    const auto picture = exported->readPixels8u(exported->getBounds());
    const uint8_t* p = picture.getData(39, 39);
    EXPECT_EQ(glm::ivec3(p[0], p[1], p[2]), glm::ivec3(136, 231, 247));
}

// The extras step of the main pass: an eagle tinted red where the camera
// looks, drawn through the display's own extras and only while visible.
TEST_F(FramePasses, TheMainPassDrawsTheVisibleExtras) {
    settleModelCache();
    Display::Extras::Extra& eagle = manager->extras.addExtra("eagle", {32, 0, 32});
    eagle.scale = 8.0f;
    eagle.colour = {1, 0, 0, 1};
    eagle.colourMix = 1.0f;
    const glm::ivec2 middle = window / 2;
    for (const bool visible : {true, false}) {
        eagle.visible = visible;
        drawFrame();
        const glm::ivec3 pixel = targetPixel(middle.x, middle.y);
        EXPECT_EQ(pixel.r > pixel.g + 40 && pixel.r > pixel.b + 40, visible)
            << visible << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
    }
}

// The scene paints the whole frame red; with the flag the frame shows the
// running average the background is made from instead.
TEST_F(FramePasses, RenderAverageColourShowsTheAverageInPlaceOfTheScene) {
    manager->drawObjects = [](const Util::Time&, const Graphics::Lighting&) {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    drawFrame();
    EXPECT_EQ(targetPixel(window.x / 2, window.y / 2), glm::ivec3(255, 0, 0));

    Display::renderAverageColour = true;
    drawFrame();
    const glm::ivec3 expected = glm::ivec3(glm::round(glm::vec3(average()) * 255.0f));
    ASSERT_NE(expected, glm::ivec3(255, 0, 0)) << "one frame of red has not yet made the average red";
    for (const glm::ivec2 at : {glm::ivec2(0, 0), window / 2, window - 1}) {
        const glm::ivec3 off = glm::abs(targetPixel(at.x, at.y) - expected);
        EXPECT_LE(std::max({off.r, off.g, off.b}), 1) << at.x << " " << at.y;
    }

    Display::renderAverageColour = false;
    drawFrame();
    EXPECT_EQ(targetPixel(window.x / 2, window.y / 2), glm::ivec3(255, 0, 0)) << "the scene is back";
}

// The scene holds colour times coverage; where it covers a pixel partly or
// not at all the background (here the plain sky colour) shows through by
// what is left, and nothing the window held before the frame survives.
TEST_F(FramePasses, TheSceneGoesOverTheBackgroundByItsCoverageAndHidesWhatTheWindowHeld) {
    struct Case {
        const char* what;
        glm::vec4 scene; // colour times coverage, and the coverage
        glm::ivec3 expected;
    };
    const glm::vec3 sky = glm::vec3(136, 231, 247);
    const auto over = [&](glm::vec3 colour, float coverage) {
        return glm::ivec3(glm::round(colour * 255.0f + (1.0f - coverage) * sky));
    };
    const Case cases[] = {
        {"covered wholly", {1.0f, 0.0f, 0.0f, 1.0f}, {255, 0, 0}},
        {"half covered", {0.4f, 0.0f, 0.2f, 0.5f}, over({0.4f, 0.0f, 0.2f}, 0.5f)},
        {"a quarter covered", {0.0f, 0.2f, 0.0f, 0.25f}, over({0.0f, 0.2f, 0.0f}, 0.25f)},
        {"nothing drawn", {0.0f, 0.0f, 0.0f, 0.0f}, {136, 231, 247}},
    };
    for (const Case& c : cases) {
        manager->drawObjects = [&](const Util::Time&, const Graphics::Lighting&) {
            glClearColor(c.scene.r, c.scene.g, c.scene.b, c.scene.a);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        {
            // What an earlier frame or another screen left in the window.
            Kit::gl::ScopedFramebuffer bound(target);
            glClearColor(0.0f, 1.0f, 0.0f, 0.5f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        drawFrame();
        for (const glm::ivec2 at : {glm::ivec2(0, 0), window / 2, window - 1}) {
            const glm::ivec3 off = glm::abs(targetPixel(at.x, at.y) - c.expected);
            EXPECT_LE(std::max({off.r, off.g, off.b}), 1) << c.what << " at " << at.x << " " << at.y;
        }
        const auto picture = target->readPixels8u(target->getBounds());
        EXPECT_EQ(picture.getData(window.x / 2, window.y / 2)[3], 255) << c.what << ": the window is left opaque";
    }
}

// A scene that differs from each pixel to the next (red by column, blue by
// row, counted from the bottom left) reaches the window texel for texel,
// neither blurred, shifted nor flipped; an export at twice the size scales it
// smoothly, each new pixel between two of the scene's.
TEST_F(FramePasses, TheWindowShowsTheSceneTexelForTexelAndAnExportOfAnotherSizeScalesItSmoothly) {
    const auto checker = Kit::gl::GlslProg::create(sceneVertex,
                                                   R"(#version 450
out vec4 colour;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    colour = vec4(float(at.x % 2), 0.5, float(at.y % 2), 1.0);
}
)");
    manager->drawObjects = [&](const Util::Time&, const Graphics::Lighting&) {
        Kit::gl::ScopedDepthTest depth(false);
        Kit::gl::ScopedBlend blend(false);
        Kit::gl::ScopedGlslProg program(checker);
        Kit::gl::pushMatrices();
        Kit::gl::setMatricesWindow(window.x, window.y);
        Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(window.x), float(window.y)));
        Kit::gl::popMatrices();
    };
    drawFrame();
    const auto picture = target->readPixels8u(target->getBounds());
    int wrong = 0;
    for (int y = 0; y < window.y; ++y)
        for (int x = 0; x < window.x; ++x) {
            const uint8_t* p = picture.getData(x, y);
            const int fromBottom = window.y - 1 - y;
            const glm::ivec3 expected(x % 2 * 255, 128, fromBottom % 2 * 255);
            const glm::ivec3 off = glm::abs(glm::ivec3(p[0], p[1], p[2]) - expected);
            wrong += std::max({off.r, off.g, off.b}) > 1;
        }
    EXPECT_EQ(wrong, 0) << "pixels that are not their own texel of the scene";

    const auto exported = manager->drawToFramebuffer(window * 2);
    const auto scaled = exported->readPixels8u(exported->getBounds());
    int blended = 0;
    for (int x = 2; x < 2 * window.x - 2; ++x) {
        const int red = scaled.getData(x, window.y)[0];
        blended += red > 32 && red < 223;
    }
    EXPECT_EQ(blended, 2 * window.x - 4) << "an export at another size mixes neighbouring texels";
}

TEST_F(FramePasses, TheShadowCameraLooksAtTheViewsGroundPointFromTheLight) {
    // The player looks from (32, 80, 120) at the ground point (32, 0, 32).
    const glm::vec3 ground{32, 0, 32};
    const float reach = glm::distance(glm::vec3(32, 80, 120), ground);
    struct Case {
        const char* what;
        glm::vec3 light;
    };
    const Case cases[] = {
        {"a sun overhead looks straight down", {0, 1, 0}},
        {"a low sun in the east", {0.9f, 0.3f, 0.0f}},
        {"an afternoon sun", {-0.4f, 0.7f, 0.5f}},
        {"no light yet counts as overhead", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        manager->lighting.lightDirection = c.light;
        const Kit::CameraPersp shadow = manager->shadowCamera();
        const glm::vec3 towards = glm::length(c.light) > 0 ? glm::normalize(c.light) : glm::vec3(0, 1, 0);
        EXPECT_LT(glm::distance(shadow.getEyePoint(), ground + towards * reach), 1e-2f) << c.what;
        EXPECT_LT(glm::distance(shadow.getViewDirection(), -towards), 1e-4f) << c.what;
        EXPECT_EQ(shadow.getFov(), camera.persp.getFov()) << c.what << ": the player's lens";
    }
}

TEST_F(FramePasses, TheMainPassDrawsFromTheShadowCameraWhileItsFlagIsSet) {
    manager->lighting.lightDirection = glm::vec3(0.6f, 0.8f, 0.0f);
    glm::mat4 drawnWith{0.0f};
    manager->drawObjects = [&](const Util::Time&, const Graphics::Lighting&) { drawnWith = Kit::gl::getViewMatrix(); };
    for (const bool shadow : {false, true, false}) {
        manager->renderShadowCamera = shadow;
        drawFrame();
        const glm::mat4 expected =
            shadow ? manager->shadowCamera().getViewMatrix() : camera.persp.getViewMatrix();
        EXPECT_EQ(drawnWith, expected) << shadow;
    }
    EXPECT_NE(manager->shadowCamera().getViewMatrix(), camera.persp.getViewMatrix());
}

} // namespace

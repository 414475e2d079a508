// The cells' index lists of every indexed-grid layer the display draws, on
// the scene world with the real display manager on a headless context: one
// list a grid, shared by the layers, written before the first layer draws;
// written again after a step of the world, when the water offset pass has
// rewritten the marks they are made from; and left alone, with no dispatch,
// over frames where nothing they read changed. Each chunk asks for its data
// textures once a frame, and a frame whose lists are written just before it
// draws the picture of lists written long before.
#include "Display/DisplaySupport.h"
#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/OffsetRowWrites.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Graphics::Terrain::CellDiagonals;
using Graphics::Terrain::Mesh;
using namespace SceneSupport;

constexpr glm::ivec2 cells{128, 128};

class CellLists : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::tie(world, heights, display) =
            openSceneDisplay(cells, camera, {1024.0f, 2800.0f, 2000.0f}, {1024.0f, 300.0f, 1000.0f});
    }
    void TearDown() override {
        auto& settings = Simulation::Tools::DisplaySettings::instance();
        settings.useTriangleSwitching = true;
        settings.trianglesOpposite = false;
        display.reset();
        heights.reset();
        world.reset();
    }

    void frame() {
        display->update();
        display->drawToFramebuffer({320, 200});
        glFinish();
    }

    void settle() {
        for (int i = 0; i < 4; ++i)
            frame();
        // The chunks come from other threads at their own pace; some layers
        // never become ready without their data, so the wait also runs its
        // 300 frames.
        framesUntil([&] { return display->allVisibleLayersReady(); }, [&] { frame(); }, std::chrono::minutes(1), 300);
        frame();
    }

    // The indexed-grid meshes the layers draw.
    std::vector<const Mesh*> gridMeshes() const {
        std::vector<const Mesh*> meshes;
        for (const char* name : {"land", "water", "ice", "lava"}) {
            const auto layer = display->findLayer(name);
            if (!layer || !layer->visible)
                continue;
            for (const auto& node : layer->drawList) {
                const auto found = layer->chunks.find(node);
                if (found != layer->chunks.end() && found->second->mesh && found->second->mesh->cellDiagonals &&
                    found->second->mesh->isReady())
                    meshes.push_back(found->second->mesh.get());
            }
        }
        return meshes;
    }

    bool gridLayersReady() const {
        for (const char* name : {"land", "water", "ice", "lava"})
            if (const auto layer = display->findLayer(name); layer && layer->visible && !layer->allChunksReady())
                return false;
        return true;
    }

    static std::vector<uint32_t> listOf(const CellDiagonals& lists, const Mesh& mesh) {
        std::vector<uint32_t> list(size_t(CellDiagonals::indexCount(mesh.size)));
        glGetNamedBufferSubData(lists.indexBuffer(), GLintptr(lists.firstIndexOf(mesh) * int64_t(sizeof(uint32_t))),
                                GLsizeiptr(list.size() * sizeof(uint32_t)), list.data());
        return list;
    }

    // Every mesh draws from the display's lists, and its list is what a
    // list written now from the marks as they are would hold.
    void expectListsFollowTheMarks(const std::vector<const Mesh*>& meshes) {
        const CellDiagonals* lists = display->cellLists();
        ASSERT_NE(lists, nullptr);
        CellDiagonals fresh;
        ASSERT_TRUE(fresh.build(meshes));
        int stale = 0;
        for (const Mesh* mesh : meshes) {
            EXPECT_EQ(mesh->cellDiagonals.get(), lists) << "a chunk draws from lists of its own";
            ASSERT_GE(lists->firstIndexOf(*mesh), 0);
            if (listOf(*lists, *mesh) != listOf(fresh, *mesh))
                ++stale;
        }
        EXPECT_EQ(stale, 0) << "chunks whose list does not follow the marks";
    }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
};

TEST_F(CellLists, OneListAGridIsWrittenWhenTheMarksChangeAndOnlyThen) {
    settle();
    const auto meshes = gridMeshes();
    ASSERT_FALSE(meshes.empty()) << "the map is in view";
    const CellDiagonals* lists = display->cellLists();
    ASSERT_NE(lists, nullptr);
    EXPECT_LT(lists->listCount(), meshes.size()) << "the land and the water over it should share their lists";
    expectListsFollowTheMarks(meshes);

    // Frames with the world paused: nothing the lists read changes.
    const uint64_t builds = lists->buildCount();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(lists->buildCount(), builds) << "lists written again with nothing changed";

    // Water poured across the ramp, and the steps after it as a running game
    // takes them: the water offset pass marks the cells afresh.
    std::vector<std::vector<uint32_t>> before;
    for (const Mesh* mesh : meshes)
        before.push_back(listOf(*lists, *mesh));
    Simulation::Worlds::WorldEdit stroke;
    stroke.method = std::int32_t(Simulation::Worlds::EditMethod::Flat);
    stroke.object = std::int32_t(Simulation::Worlds::EditObject::Water);
    stroke.magnitude = 40.0f;
    stroke.size = 400.0f;
    stroke.position = {1500.0f, ramp(glm::ivec2(1500, 1000) / sceneScale, cells), 1000.0f};
    world->applyEdit(stroke);
    const uint64_t passes = Graphics::Terrain::offsetRowWrites();
    takeSteps(*world, 4);
    ASSERT_GT(Graphics::Terrain::offsetRowWrites(), passes) << "the steps ran the offset pass";
    frame();
    EXPECT_GT(lists->buildCount(), builds) << "the lists were not written after the pass";
    // The camera stayed: the same chunks, whose cells the water now crosses.
    ASSERT_EQ(gridMeshes(), meshes);
    expectListsFollowTheMarks(meshes);
    int changed = 0;
    for (size_t i = 0; i < meshes.size(); ++i)
        changed += listOf(*lists, *meshes[i]) != before[i] ? 1 : 0;
    EXPECT_GT(changed, 0) << "the steps turned no cell, so the lists' following them is not shown";

    const uint64_t afterStep = lists->buildCount();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(lists->buildCount(), afterStep);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Answers as the display does, counting the requests of each layer's
// chunks. The land's far-forest canopy reads the tree store through the
// land's provider a chunk at a time on its own cadence: those questions are
// the layer's, not a chunk's.
class CountingProvider : public Graphics::Terrain::DataTextureProvider {
public:
    explicit CountingProvider(Graphics::Terrain::DataTextureProvider& inner) : inner(inner) {}
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override {
        requests += request.layerName == "trees" ? 0 : 1;
        return inner.getDataTexture(request);
    }
    Graphics::Terrain::DataTextureProvider& inner;
    int requests = 0;
};

// Each chunk of an indexed-grid layer asks for its data textures once a
// frame: the answers fetched for the frame's cell lists are the ones it
// draws with.
TEST_F(CellLists, EachIndexedChunkAsksForItsDataTexturesOnceAFrame) {
    settle();
    std::map<std::string, std::unique_ptr<CountingProvider>> counting;
    std::map<std::string, int> expected;
    for (const char* name : {"land", "water", "ice", "lava"}) {
        const auto layer = display->findLayer(name);
        // A layer its controller turns off (the lava, with none poured)
        // draws nothing and asks for nothing.
        if (!layer || !layer->visible || layer->drawList.empty() || !layer->provider ||
            (layer->getVisibilityController() && !layer->getVisibilityController()->isVisible()))
            continue;
        int requests = 0;
        for (const auto& node : layer->drawList)
            if (const auto found = layer->chunks.find(node); found != layer->chunks.end())
                requests += int(found->second->mesh->dataTextureRequests().size());
        expected[name] = requests;
        counting[name] = std::make_unique<CountingProvider>(*layer->provider);
    }
    ASSERT_TRUE(expected.count("land") && expected.count("water")) << "the land and the pond are in view";

    // The update's own questions (the water's and the lava's marks) are not
    // a chunk's; only the frame's draw is counted.
    display->update();
    std::map<std::string, Graphics::Terrain::DataTextureProvider*> own;
    for (const auto& [name, provider] : counting) {
        const auto layer = display->findLayer(name);
        own[name] = layer->provider;
        layer->provider = provider.get();
    }
    display->drawToFramebuffer({320, 200});
    glFinish();
    for (const auto& [name, provider] : counting) {
        display->findLayer(name)->provider = own[name];
        EXPECT_EQ(provider->requests, expected[name]) << name;
    }
}

// Pixels at which two pictures of one size differ.
int differingPixels(const Kit::Surface8u& a, const Kit::Surface8u& b) {
    int differing = 0;
    const int channels = a.getPixelInc();
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                if (a.getData(x, y)[c] != b.getData(x, y)[c]) {
                    ++differing;
                    break;
                }
    return differing;
}

// Lists written in the frame that draws them, with only the barrier between
// the pass and the first layer, draw the picture that lists written long
// before draw (written frames earlier, the GPU brought level since): every
// cell is drawn from the list the pass wrote this frame, never from what the
// buffer held before. The switches turned each frame give every frame lists
// unlike the last frame's, written over them in the same buffer; a close
// view over the bowl's slopes shows which way each cell is creased. The
// water at the pond's edge reads the frame under it, so the picture also
// shows whether it reads this frame's opaque scene or the last frame's (its
// answers are fetched with the lists', before the frame is drawn).
TEST_F(CellLists, ListsWrittenInTheFrameDrawWhatListsWrittenLongBeforeDraw) {
    camera.place({1000.0f, 800.0f, 1350.0f}, {700.0f, 380.0f, 1024.0f});
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    settings.useTriangleSwitching = true;
    const auto picture = [&] {
        display->update();
        const auto drawn = display->drawToFramebuffer({320, 200});
        glFinish();
        return drawn->readPixels8u(drawn->getBounds());
    };
    std::array<Kit::Surface8u, 2> reference;
    for (const bool opposite : {false, true}) {
        settings.trianglesOpposite = opposite;
        // The plant layers of this view never become ready on a headless
        // context without the biomes; the grids' layers are what is drawn.
        for (int i = 0; i < 4; ++i)
            frame();
        framesUntil([&] { return gridLayersReady(); }, [&] { frame(); });
        frame();
        frame();
        const CellDiagonals* lists = display->cellLists();
        ASSERT_NE(lists, nullptr);
        const uint64_t builds = lists->buildCount();
        reference[opposite ? 1 : 0] = picture();
        ASSERT_EQ(lists->buildCount(), builds) << "the reference frame wrote lists";
    }
    ASSERT_GT(differingPixels(reference[0], reference[1]), 200)
        << "the view does not show which way the cells are creased";

    const CellDiagonals* lists = display->cellLists();
    for (int i = 0; i < 6; ++i) {
        const bool opposite = i % 2 == 1;
        SCOPED_TRACE(opposite ? "every cell turned" : "cells as the marks say");
        settings.trianglesOpposite = opposite;
        const uint64_t builds = lists->buildCount();
        const auto drawn = picture();
        EXPECT_EQ(lists->buildCount(), builds + 1) << "the frame did not write its lists";
        EXPECT_EQ(differingPixels(drawn, reference[opposite ? 1 : 0]), 0);

    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

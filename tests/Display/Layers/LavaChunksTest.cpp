// The lava layer over the scene world (a pond in a bowl beside a dry ramp),
// with the real display manager on a headless context: after the game's own
// lava pour and steps it draws the chunks the flow covers, leaves out those
// with no lava near them, and draws a chunk again within two frames once a
// pour and the step after it carry lava into it.
#include "Display/Layers/Chunk.h"
#include "Display/Layers/Lava.h"
#include "Display/DisplaySupport.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/GLState.h"
#include "Graphics/Terrain/BlockMarks.h"
#include "Graphics/Terrain/LavaMesh.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"
#include "Util/Time.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Display::Layers::ChunkNode;
using namespace SceneSupport;

// Two lava chunks a side.
constexpr glm::ivec2 cells{256, 256};

// A stroke of lava on the ramp around a cell, as the brush pours it.
Simulation::Worlds::WorldEdit pourAt(glm::ivec2 cell) {
    Simulation::Worlds::WorldEdit pour;
    pour.method = std::int32_t(Simulation::Worlds::EditMethod::Smooth);
    pour.object = std::int32_t(Simulation::Worlds::EditObject::Lava);
    pour.size = 8.0f * float(sceneScale);
    pour.magnitude = 4.0f;
    pour.position = worldPoint(cell, land(cell, cells));
    return pour;
}

std::string describe(const ChunkNode& node) {
    return "chunk at " + std::to_string(node.position.x) + ", " + std::to_string(node.position.y);
}

class LavaChunks : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        makeScene();
    }
    void TearDown() override { dropScene(); }

    // A fresh scene, with no lava on it.
    void makeScene() {
        // The whole map from high above its middle.
        std::tie(world, heights, display) =
            openSceneDisplay(cells, camera, {2048.0f, 7000.0f, 5000.0f}, {2048.0f, 300.0f, 2048.0f});
        lava = dynamic_cast<Display::Layers::Lava*>(display->findLayer("lava").get());
    }
    void dropScene() {
        lava = nullptr;
        display.reset();
        heights.reset();
        world.reset();
    }

    // The world's steps after a pour, as a running game takes them, each
    // with its lava step done.
    void step(int steps) { takeSteps(*world, steps); }

    void pour(glm::ivec2 cell) {
        world->applyEdit(pourAt(cell));
        step(1);
    }

    // One display update, then the GPU brought level as a frame's end does.
    void frame() {
        display->update();
        glFinish();
    }

    // Frames until the layer holds an answer of its own.
    bool answered() {
        framesUntil([&] { return lava->getMarks().hasAnswer(); }, [&] { frame(); });
        frame();
        return lava->getMarks().hasAnswer();
    }

    bool shown(const ChunkNode& node) const {
        const auto found = lava->chunks.find(node);
        return found != lava->chunks.end() && found->second->visible;
    }

    // The lava depth of every cell, as the lava row holds it now.
    void readLava() {
        namespace Layout = Simulation::Data::Layers::Layout::Lava;
        const auto row = display->getDataTexture({"lava", {0, 0}, 0, Layout::lavaHeight.row, false, false});
        ASSERT_TRUE(row.texture) << "the lava row";
        rowSize = row.size;
        texels.assign(std::size_t(rowSize.x) * std::size_t(rowSize.y) * 4, 0.0f);
        glGetTextureImage(row.texture->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(float)),
                          texels.data());
        ASSERT_EQ(rowSize, cells) << "one texel a cell";
    }

    // Whether any cell from `first` to `last` (inclusive, clamped to the map)
    // holds lava in the row last read.
    bool holdsLava(glm::ivec2 first, glm::ivec2 last) const {
        first = glm::max(first, glm::ivec2(0));
        last = glm::min(last, rowSize - 1);
        namespace Layout = Simulation::Data::Layers::Layout::Lava;
        for (int y = first.y; y <= last.y; ++y)
            for (int x = first.x; x <= last.x; ++x)
                if (texels[(std::size_t(y) * std::size_t(rowSize.x) + std::size_t(x)) * 4 +
                           std::size_t(Layout::lavaHeight.channel)] > 0.0f)
                    return true;
        return false;
    }

    // The rows of cells a shown chunk draws, as the layer prepares it for its
    // draw: every row whose cells (or the cells beside them) hold lava is in
    // the span, and the span ends within a block of marks (and a cell) of
    // the first and the last such row.
    void checkRows(const ChunkNode& node, int reach) {
        Display::Layers::Chunk& chunk = *lava->chunks.at(node);
        auto* mesh = dynamic_cast<Graphics::Terrain::LavaMesh*>(chunk.mesh.get());
        ASSERT_NE(mesh, nullptr);
        lava->prepareChunk(chunk, display->lighting);
        const glm::ivec2 first = firstCell(node), last = lastCell(node);
        int lowest = -1, highest = -1;
        for (int row = 0; first.y + row <= last.y; ++row)
            if (holdsLava({first.x - 1, first.y + row - 1}, {last.x + 1, first.y + row + 1})) {
                lowest = lowest < 0 ? row : lowest;
                highest = row;
            }
        ASSERT_GE(lowest, 0);
        ASSERT_GE(mesh->rowCount, 0) << describe(node) << " draws a span of its rows";
        EXPECT_LE(mesh->firstRow, lowest) << describe(node);
        EXPECT_GE(mesh->firstRow + mesh->rowCount - 1, highest) << describe(node);
        EXPECT_GE(mesh->firstRow, lowest - reach) << describe(node) << " leaves out the rows before its lava";
        EXPECT_LE(mesh->firstRow + mesh->rowCount - 1, highest + reach)
            << describe(node) << " leaves out the rows after its lava";
    }

    // The blocks of marks that hold lava in the row last read, and how many
    // blocks' marks say otherwise (one texel a cell).
    std::vector<bool> blocksWithLava() const {
        const int side = Graphics::Terrain::BlockMarks::blockTexels;
        std::vector<bool> blocks;
        for (int y = 0; y < rowSize.y; y += side)
            for (int x = 0; x < rowSize.x; x += side)
                blocks.push_back(holdsLava({x, y}, glm::ivec2(x, y) + side - 1));
        return blocks;
    }
    int blocksMarkedAmiss() const {
        const int side = Graphics::Terrain::BlockMarks::blockTexels;
        int amiss = 0;
        for (int y = 0; y < rowSize.y; y += side)
            for (int x = 0; x < rowSize.x; x += side) {
                const glm::ivec2 first = glm::ivec2(x, y) * sceneScale;
                const bool marked = lava->getMarks().mayShow(first, first + side * sceneScale - 1);
                amiss += marked != holdsLava({x, y}, glm::ivec2(x, y) + side - 1) ? 1 : 0;
            }
        return amiss;
    }

    static glm::ivec2 firstCell(const ChunkNode& node) { return node.position / sceneScale; }
    static glm::ivec2 lastCell(const ChunkNode& node) {
        return (node.position + glm::max(node.size, glm::ivec2(1))) / sceneScale - 1;
    }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
    Display::Layers::Lava* lava = nullptr;
    glm::ivec2 rowSize{0};
    std::vector<float> texels;
};

// Every chunk in view against the lava row after pours and a flow's steps:
// one whose cells, or the cells beside it its border corners read, hold lava
// is drawn, over the span of its rows that hold lava; one with no lava within
// a block of marks (and a cell) is not. Between the two the marks' blocks may
// round either way.
TEST_F(LavaChunks, ChunksHoldingLavaAreDrawnAndThoseWithoutAreNot) {
    ASSERT_NE(lava, nullptr) << "the catalogue's lava layer";
    struct Case {
        const char* name;
        std::vector<glm::ivec2> pours;  // cells
        int steps;                      // after the pours
    };
    const std::vector<Case> cases = {
        {"a pour in the middle of one chunk, fresh", {{192, 64}}, 0},
        {"the same pour after the flow's steps", {{192, 64}}, 20},
        {"pours in two chunks across a diagonal", {{192, 64}, {64, 192}}, 5},
        {"a pour astride the border of two chunks", {{192, 128}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropScene();
        makeScene();
        ASSERT_NE(lava, nullptr);
        for (const glm::ivec2 cell : c.pours)
            pour(cell);
        step(c.steps);
        ASSERT_TRUE(answered());
        ASSERT_NO_FATAL_FAILURE(readLava());
        ASSERT_EQ(lava->drawList.size(), 4u) << "every chunk of the map in view";
        const int reach = Graphics::Terrain::BlockMarks::blockTexels + 1;
        int withLava = 0, without = 0;
        for (const ChunkNode& node : lava->drawList) {
            if (holdsLava(firstCell(node) - 1, lastCell(node) + 1)) {
                ++withLava;
                EXPECT_TRUE(shown(node)) << describe(node) << " holds lava";
                checkRows(node, reach);
            } else if (!holdsLava(firstCell(node) - reach, lastCell(node) + reach)) {
                ++without;
                EXPECT_FALSE(shown(node)) << describe(node) << " holds none";
            }
        }
        EXPECT_GT(withLava, 0) << "the pour is in view";
        EXPECT_GT(without, 0) << "a chunk far from the pour is in view";
    }
}

// A chunk left out while lava flows elsewhere gains lava from a pour and the
// steps after it; within two frames of the step that brought lava into the
// lava row there it is drawn again. Once a flow has stopped its marks are
// dropped: a pour that starts the next flow is drawn from the first frame,
// never hidden behind the marks of the last one.
TEST_F(LavaChunks, AChunkTheLavaReachesIsDrawnWithinTwoFrames) {
    struct Case {
        const char* name;
        bool flowStoppedFirst;
        int frames;  // at most, from the step
    };
    const std::vector<Case> cases = {
        {"while the first flow goes on", false, 2},
        {"a new flow after the first one stopped", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropScene();
        makeScene();
        ASSERT_NE(lava, nullptr);
        pour({64, 64});
        ASSERT_TRUE(answered());
        const ChunkNode* target = nullptr;
        for (const ChunkNode& node : lava->drawList)
            if (firstCell(node) == glm::ivec2(128, 128))
                target = &node;
        ASSERT_NE(target, nullptr) << "the far chunk in view";
        const ChunkNode node = *target;
        ASSERT_FALSE(shown(node)) << "no lava there yet";
        if (c.flowStoppedFirst) {
            world->lavaSteps = 0;
            frame();
            frame();
        }

        // The flow's steps until the lava row holds lava in the chunk (a
        // bounded number); the frames are counted from the step that brought
        // it.
        pour(glm::ivec2(192, 192));
        ASSERT_TRUE(world->isLavaFlowing());
        ASSERT_NO_FATAL_FAILURE(readLava());
        for (int i = 0; i < 20 && !holdsLava(firstCell(node), lastCell(node)); ++i) {
            step(1);
            ASSERT_NO_FATAL_FAILURE(readLava());
        }
        ASSERT_TRUE(holdsLava(firstCell(node), lastCell(node))) << "the pour reached the chunk";
        int framesToShow = 0;
        do {
            frame();
            ++framesToShow;
        } while (framesToShow < c.frames && !shown(node));
        EXPECT_TRUE(shown(node)) << "drawn " << framesToShow << " frames after the step";
    }
}

// The lava layer's own picture over the flow, drawn as the frame draws it
// (chunks without lava left out, the rest over the span of their rows with
// lava), against the same layer drawn before it has any marks (every chunk,
// every row): the same pixels, and the flow on them.
TEST_F(LavaChunks, LeavingOutChunksAndRowsKeepsTheLavasPicture) {
    ASSERT_NE(lava, nullptr);
    for (const glm::ivec2 cell : {glm::ivec2(192, 128), glm::ivec2(200, 116), glm::ivec2(184, 140), glm::ivec2(60, 40)})
        pour(cell);
    step(5);
    ASSERT_TRUE(answered());
    const glm::ivec2 size{640, 400};
    const auto target = Kit::gl::Fbo::create(size.x, size.y);
    // A whole frame first, for the lighting the layers draw with.
    {
        Kit::gl::ScopedFramebuffer bound(target);
        Graphics::resetGLState(size.x, size.y);
        display->draw(Util::Time::sinceStart());
        glFinish();
    }
    auto picture = [&] {
        Kit::gl::ScopedFramebuffer bound(target);
        Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::setMatrices(camera.getCinderCamera());
        lava->draw(display->lighting);
        glFinish();
        return target->readPixels8u(target->getBounds());
    };
    int drawn = 0;
    for (const ChunkNode& node : lava->drawList)
        drawn += shown(node);
    ASSERT_LT(drawn, int(lava->drawList.size())) << "a chunk left out";
    const auto leftOut = picture();

    // Marks dropped as a stopped flow drops them; the flow then goes on.
    const auto steps = world->lavaSteps;
    world->lavaSteps = 0;
    display->update();
    world->lavaSteps = steps;
    ASSERT_FALSE(lava->getMarks().hasAnswer());
    for (const ChunkNode& node : lava->drawList)
        ASSERT_TRUE(shown(node)) << describe(node) << " drawn with no marks";
    const auto everything = picture();

    int lavaPixels = 0, differing = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const uint8_t* a = leftOut.getData(x, y);
            const uint8_t* b = everything.getData(x, y);
            lavaPixels += b[0] + b[1] + b[2] > 0;
            differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        }
    EXPECT_GT(lavaPixels, 100) << "the flow in view";
    EXPECT_EQ(differing, 0) << "of " << lavaPixels << " lava pixels";
}

// While lava flows, its marks are made again after each step that moves it
// and then follow the lava row block for block; frames with the world
// paused ask the GPU for nothing.
TEST_F(LavaChunks, TheMarksAreMadeAgainAfterEachStepOfTheFlowAndOnlyThen) {
    ASSERT_NE(lava, nullptr);
    pour({192, 64});
    ASSERT_TRUE(answered());
    ASSERT_NO_FATAL_FAILURE(readLava());
    const auto first = blocksWithLava();
    const struct Round {
        const char* name;
        // A pour before the steps, in a chunk the flow has not reached.
        std::optional<glm::ivec2> pour;
    } rounds[] = {{"the flow's next step", {}}, {"a pour far away and the step taking it in", glm::ivec2(64, 192)},
                  {"the flow's step after that", {}}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        EXPECT_EQ(blocksMarkedAmiss(), 0) << "blocks marked otherwise than the lava row holds";
        const std::uint64_t asks = lava->getMarks().askCount();
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(lava->getMarks().askCount(), asks) << "marked again with the world paused";
        ASSERT_TRUE(world->isLavaFlowing());
        if (round.pour)
            world->applyEdit(pourAt(*round.pour));
        // Not every update of the world runs a lava step: updates until one
        // has moved the lava (a bounded number).
        const std::vector<float> before = texels;
        for (int i = 0; i < 20 && texels == before; ++i) {
            step(1);
            ASSERT_NO_FATAL_FAILURE(readLava());
        }
        ASSERT_NE(texels, before) << "no step moved the lava";
        // One frame asks, the next takes the answer.
        frame();
        frame();
        EXPECT_EQ(lava->getMarks().askCount(), asks + 1);
        EXPECT_EQ(blocksMarkedAmiss(), 0) << "blocks marked otherwise than the lava row holds";
    }
    EXPECT_NE(blocksWithLava(), first) << "the lava reached no new block, so the marks' following it is not shown";
}

} // namespace

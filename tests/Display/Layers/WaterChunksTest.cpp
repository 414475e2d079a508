// The water layer over the scene world (a pond in a bowl beside a dry ramp),
// with the real display manager on a headless context: it draws the chunks
// that hold water, leaves out those over dry land only, and draws a dry
// chunk again once a stroke of water lands in it and the game's water step
// has carried it into the water row.
#include "Display/Layers/Chunk.h"
#include "Display/Layers/Water.h"
#include "Display/DisplaySupport.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/Terrain/BlockMarks.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Display::Layers::ChunkNode;
using namespace SceneSupport;

constexpr glm::ivec2 cells{128, 128};
// Whether any cell from `first` to `last` (inclusive, clamped to the map)
// holds water to show in the scene as it was made: the scene lays any water,
// however shallow, above its land, and the display shows what stands higher
// than the depth the game calls dry.
bool sceneHoldsWater(glm::ivec2 first, glm::ivec2 last) {
    first = glm::max(first, glm::ivec2(0));
    last = glm::min(last, cells - 1);
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x)
            if (waterDepth({x, y}, cells) > Simulation::Data::Layers::Layout::Water::dryDepth)
                return true;
    return false;
}

class WaterChunks : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The whole map from above its middle, close enough for fine chunks.
        std::tie(world, heights, display) =
            openSceneDisplay(cells, camera, {1024.0f, 2800.0f, 2000.0f}, {1024.0f, 300.0f, 1000.0f});
        water = dynamic_cast<Display::Layers::Water*>(display->findLayer("water").get());
    }
    void TearDown() override {
        display.reset();
        heights.reset();
        world.reset();
    }

    // One display update, then the GPU brought level as a frame's end does.
    void frame() {
        display->update();
        glFinish();
    }

    // Frames until the layer holds an answer of its own.
    bool answered() {
        framesUntil([&] { return water->getWetness().hasAnswer(); }, [&] { frame(); });
        frame();
        return water->getWetness().hasAnswer();
    }

    // The drawn chunks that stand for their place (not a split node under
    // children the layer shows), and whether each is shown.
    std::vector<std::pair<ChunkNode, bool>> drawn() const {
        std::vector<std::pair<ChunkNode, bool>> list;
        for (const ChunkNode& node : water->drawList)
            if (!node.split || node.size == water->finestExtent)
                list.emplace_back(node, water->chunks.at(node)->visible);
        return list;
    }

    bool shown(const ChunkNode& node) const {
        const auto found = water->chunks.find(node);
        return found != water->chunks.end() && found->second->visible;
    }

    // Which blocks of marks the water row 0, as it stands now, shows water
    // in, block by block in rows.
    std::vector<bool> wetBlocks() {
        namespace Layout = Simulation::Data::Layers::Layout::Water;
        const auto row = display->getDataTexture({"water", {0, 0}, 0, Layout::displayHeight.row, false, false});
        EXPECT_TRUE(row.texture) << "the water row";
        if (!row.texture)
            return {};
        rowResolution = row.resolution;
        std::vector<float> texels(std::size_t(row.size.x) * std::size_t(row.size.y) * 4);
        glGetTextureImage(row.texture->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(float)),
                          texels.data());
        const int side = Graphics::Terrain::BlockMarks::blockTexels;
        blocks = (row.size + side - 1) / side;
        std::vector<bool> wet(std::size_t(blocks.x) * std::size_t(blocks.y), false);
        for (int y = 0; y < row.size.y; ++y)
            for (int x = 0; x < row.size.x; ++x) {
                const float* texel = &texels[(std::size_t(y) * std::size_t(row.size.x) + std::size_t(x)) * 4];
                if (texel[Layout::displayHeight.channel] - texel[Layout::landHeight.channel] > Layout::dryDepth)
                    wet[std::size_t(y / side) * std::size_t(blocks.x) + std::size_t(x / side)] = true;
            }
        return wet;
    }

    // Blocks whose mark says otherwise than the row does now.
    int blocksMarkedAmiss() {
        const auto wet = wetBlocks();
        const int side = Graphics::Terrain::BlockMarks::blockTexels * rowResolution;
        int amiss = 0;
        for (int y = 0; y < blocks.y; ++y)
            for (int x = 0; x < blocks.x; ++x) {
                const glm::ivec2 first = glm::ivec2(x, y) * side;
                const bool marked = water->getWetness().mayShow(first, first + side - 1);
                amiss += marked != wet[std::size_t(y) * std::size_t(blocks.x) + std::size_t(x)] ? 1 : 0;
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
    Display::Layers::Water* water = nullptr;
    glm::ivec2 blocks{0};
    int rowResolution = 1;
};

// Every chunk in view against the scene's own water: one whose cells, or the
// cells beside it its border corners read, hold water is drawn; one with no
// water within a block of marks (and a cell) is not. Between the two the
// marks' blocks may round either way.
TEST_F(WaterChunks, ChunksHoldingWaterAreDrawnAndThoseOverDryLandOnlyAreNot) {
    ASSERT_NE(water, nullptr) << "the catalogue's water layer";
    ASSERT_TRUE(answered());
    ASSERT_FALSE(water->drawList.empty()) << "the map is in view";
    const int reach = Graphics::Terrain::BlockMarks::blockTexels + 1;
    int wetChunks = 0, dryChunks = 0;
    for (const auto& [node, isShown] : drawn()) {
        const std::string where = "chunk at " + std::to_string(node.position.x) + ", " +
                                  std::to_string(node.position.y) + " of side " + std::to_string(node.size.x);
        if (sceneHoldsWater(firstCell(node) - 1, lastCell(node) + 1)) {
            ++wetChunks;
            EXPECT_TRUE(isShown) << where << " holds water";
        } else if (!sceneHoldsWater(firstCell(node) - reach, lastCell(node) + reach)) {
            ++dryChunks;
            EXPECT_FALSE(isShown) << where << " lies over dry land only";
        }
    }
    EXPECT_GT(wetChunks, 0) << "the pond is in view";
    EXPECT_GT(dryChunks, 0) << "the ramp is in view";
}

// A dry chunk on the ramp, left out, gains water from a stroke and the step
// after it; within two frames of that step it is drawn again.
TEST_F(WaterChunks, ADryChunkThatGainsWaterIsDrawnWithinTwoFrames) {
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(answered());
    // The finest drawn chunk on the ramp farthest from the pond.
    const int reach = Graphics::Terrain::BlockMarks::blockTexels + 1;
    const ChunkNode* target = nullptr;
    const auto list = drawn();
    for (const auto& [node, isShown] : list) {
        if (sceneHoldsWater(firstCell(node) - reach, lastCell(node) + reach))
            continue;
        if (!target || node.size.x < target->size.x ||
            (node.size.x == target->size.x && node.position.x > target->position.x))
            target = &node;
    }
    ASSERT_NE(target, nullptr) << "a dry chunk in view";
    const ChunkNode node = *target;
    ASSERT_FALSE(shown(node));

    const glm::vec2 centre = glm::vec2(node.position) + 0.5f * glm::vec2(node.size);
    Simulation::Worlds::WorldEdit stroke;
    stroke.method = std::int32_t(Simulation::Worlds::EditMethod::Flat);
    stroke.object = std::int32_t(Simulation::Worlds::EditObject::Water);
    stroke.magnitude = 40.0f;
    stroke.size = 0.25f * float(node.size.x);
    stroke.position = {centre.x, ramp(glm::ivec2(centre) / sceneScale, cells), centre.y};
    world->applyEdit(stroke);
    // The step after the stroke, as a running game takes it.
    takeSteps(*world, 1);

    int framesToShow = 0;
    while (framesToShow < 2 && !shown(node)) {
        frame();
        ++framesToShow;
    }
    EXPECT_TRUE(shown(node)) << "drawn again " << framesToShow << " frames after the step";
}

// The marks are made again after every write of the water row, by a tool
// or by the world's steps, and then follow the row block for block; frames
// in which nothing wrote the row ask the GPU for nothing.
TEST_F(WaterChunks, TheMarksAreMadeAgainAfterEachWriteOfTheWaterRowAndOnlyThen) {
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(blocksMarkedAmiss(), 0) << "blocks marked otherwise than the row holds";
    const auto expectNoAsks = [this](const char* after) {
        const std::uint64_t asks = water->getWetness().askCount();
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(water->getWetness().askCount(), asks) << "marked again with the row unchanged, " << after;
    };
    expectNoAsks("the world paused");

    // High on the ramp, a cell inside the west side of its block: poured
    // water runs west, downhill, into the next block.
    const glm::ivec2 cell{97, 64};
    const struct Writer {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"a stroke of water on the dry ramp",
         [&] {
             Simulation::Worlds::WorldEdit stroke;
             stroke.method = std::int32_t(Simulation::Worlds::EditMethod::Flat);
             stroke.object = std::int32_t(Simulation::Worlds::EditObject::Water);
             stroke.magnitude = 40.0f;
             stroke.size = float(sceneScale);
             stroke.position = worldPoint(glm::vec2(cell), ramp(cell, cells));
             world->applyEdit(stroke);
         }},
        {"the world's steps carrying it downhill",
         [&] {
             // Step by step until the water reaches a block it was not in.
             const auto before = wetBlocks();
             for (int i = 0; i < 60 && wetBlocks() == before; ++i)
                 takeSteps(*world, 1);
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        const auto before = wetBlocks();
        const std::uint64_t asks = water->getWetness().askCount();
        writer.write();
        glFinish();
        ASSERT_NE(wetBlocks(), before) << "no block was wetted, so the marks' following the row is not shown";
        // One frame asks, the next takes the answer.
        frame();
        frame();
        EXPECT_EQ(water->getWetness().askCount(), asks + 1);
        EXPECT_EQ(blocksMarkedAmiss(), 0) << "blocks marked otherwise than the row holds";
        expectNoAsks(writer.name);
    }
}

} // namespace

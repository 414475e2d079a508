// A tree near the eye is drawn as its model, and its card leaves the cell
// to it. The models mark the tree's store cell in the draw coordinator; the
// cards read the marks at their own store cell. Each side is tried alone
// against a cell marked by hand; here one store feeds both real sides, as in
// the game: the objects' generate job makes the tree from the trees rows,
// the models pass draws it and marks its cell, then the tree cards' chunk is
// drawn from the same rows with that coordinator. Were either side to move
// the cell it uses (the job handing the model its neighbour's cell, a model
// marking its neighbour, a card reading its neighbour's mark, an offset of
// either left out), the near tree would show both as model and card.
#include "Display/Objects/Manager.h"

#include "Display/DisplaySupport.h"
#include "Display/Objects/ObjectsSupport.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/PlantWorld.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Generators/JobWorld.h"
#include "Simulation/Objects/Generators/TreeGenerateJob.h"
#include "Simulation/Objects/TypeInfo.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"
#include "Util/Time.h"

#include <epoxy/gl.h>
#include <glm/trigonometric.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Layout = Simulation::Data::Layers::Layout;
using Graphics::Terrain::Biomes::ForestMeshPool;
using Graphics::Terrain::Biomes::Trees;
using ObjectsSupport::plantNamed;
using Simulation::Objects::TREE;

constexpr glm::ivec2 worldCells{256, 256};
// The object chunk and the store chunk holding the tree: away from the
// world's corner, so a side that left out the coordinator's first cell or
// the store chunk's offset reads another cell.
constexpr glm::ivec2 chunkOrigin{128, 128};
constexpr glm::ivec2 chunkCells{128, 128};
// The tree's cell, across and along unequal so a side that swapped them
// misses it; in the card chunk of 16 cells from the chunk's origin.
constexpr glm::ivec2 treeCell{133, 141};
constexpr int cardChunkCells = 16;
constexpr float landHeight = 2.0f;
constexpr int pictureSide = 128;

// The plant records the cards read, the test tree's picture under the
// species the tree is of.
std::vector<PlantTest::PlantEntry> treeRecords(std::int32_t species) {
    auto records = PlantTest::plantRecords();
    records.resize(std::size_t(species) + 1, records[0]);
    records[std::size_t(species)] = PlantTest::plantRecords()[1];
    return records;
}

// The store chunk's rows, cell by cell from its origin, as the trees and
// plants passes write them: the trees' two rows and the candidates' ground.
struct StoreRows {
    std::vector<glm::vec4> trees0, trees1, ground;

    StoreRows(std::int32_t species, float height)
        : trees0(std::size_t(chunkCells.x * chunkCells.y), glm::vec4(0.0f)), trees1(trees0.size(), glm::vec4(0.0f)),
          ground(trees0.size(), glm::vec4(0.0f)) {
        for (auto& cell : ground) {
            cell[Layout::PlantGround::groundHeight.channel] = landHeight;
            cell[Layout::PlantGround::waterSurface.channel] = landHeight - 1.0f;
        }
        const glm::ivec2 local = treeCell - chunkOrigin;
        const std::size_t at = std::size_t(local.y * chunkCells.x + local.x);
        trees0[at][Layout::Plants::plant.channel] = float(species);
        trees0[at][Layout::Plants::type.channel] = 1.0f;
        trees0[at][Layout::Plants::height.channel] = height;
        trees1[at] = glm::vec4(0.4f, 0.6f, 0.3f, 1.0f);
    }

    static std::function<glm::vec4(int, int)> cells(const std::vector<glm::vec4>& row) {
        return [&row](int x, int y) { return row[std::size_t(y * chunkCells.x + x)]; };
    }

    // The row as the display hands a store chunk to a mesh.
    static Graphics::Terrain::DataTexture texture(const std::vector<glm::vec4>& row) {
        Graphics::Terrain::DataTexture answer;
        answer.texture = LandTest::rectangle(row.data(), chunkCells, GL_RGBA32F);
        answer.offset = chunkOrigin;
        answer.size = chunkCells;
        answer.resolution = 1;
        return answer;
    }
};

class TreeModelMarks : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        DisplaySupport::settleModelCache();
        display = std::make_unique<DisplaySupport::DisplayWorld>(worldCells, 1);
        objects = std::make_unique<Display::Objects::Manager>(*display->world, chunkCells);
        objects->setPerformanceSettings(settings());
        objects->setDrawCoordinator(&treeMarks, TREE);
        species = plantNamed("oak");
        // The store's height is the plant's own times the object scale.
        const float height =
            Simulation::Biomes::Manager::instance().plants[std::size_t(species)].height * Layout::Plants::objectScale;
        rows = std::make_unique<StoreRows>(species, height);
        treeHeight = height;

        cardsWorld = std::make_unique<PlantTest::PlantWorld>(
            worldCells, std::vector<float>(std::size_t((worldCells.x + 1) * (worldCells.y + 1)), landHeight));
        cardsWorld->layers[{"trees", 0}] = StoreRows::texture(rows->trees0);
        cardsWorld->layers[{"trees", 1}] = StoreRows::texture(rows->trees1);
        cardsWorld->layers[{"plants", 0}] = StoreRows::texture(rows->ground);
        Graphics::Terrain::BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>(treeRecords(species)));
        Graphics::Terrain::Biomes::PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        pool = std::make_unique<ForestMeshPool>(glm::ivec2(cardChunkCells), cardsWorld.get(), false);
        cards = std::static_pointer_cast<Trees>(
            pool->getMesh(glm::ivec2(cardChunkCells), {chunkOrigin.x, 0, chunkOrigin.y}, 1));
        cards->fetchDataTextures(*cardsWorld);
        cards->drawCoordinator = &treeMarks;

        modelsTarget = Kit::gl::Fbo::create(pictureSide, pictureSide);
        cardsTarget = Kit::gl::Fbo::create(pictureSide, pictureSide);
        // The context is the suite's: an error another test left is not ours.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override {
        cards.reset();
        pool.reset();
        Graphics::Terrain::BiomeTextures::install(nullptr);
        Graphics::Terrain::Biomes::PlantAtlases::install(nullptr);
        objects.reset();
        display.reset();
        GLTest::TearDown();
    }

    // The game's own: the cards read theirs from the configuration.
    static const Util::PerformanceSettings& settings() { return Util::Config::instance().performanceSettings; }

    // The objects' generate job makes the chunk's trees from the rows, and
    // the group goes to the models as the object service files and sends
    // it; the models' chunk is built.
    void growTheTree() {
        JobWorld simulation(worldCells);
        simulation.adopt(Simulation::Objects::Generators::TreeGenerateJob::createGenerator(
            simulation.registry, worldCells, 1, chunkCells));
        simulation.setHeights([](int, int) { return glm::vec2(landHeight, 0.0f); });
        simulation.store<glm::vec4>("trees", 1, 0, chunkOrigin, chunkCells, StoreRows::cells(rows->trees0));
        simulation.store<glm::vec4>("trees", 1, 1, chunkOrigin, chunkCells, StoreRows::cells(rows->trees1));
        simulation.store<glm::vec4>("plants", 1, Layout::PlantGround::groundHeight.row, chunkOrigin, chunkCells,
                                    StoreRows::cells(rows->ground));
        const auto made = simulation.generate(chunkOrigin);
        ASSERT_EQ(made.size(), 1u) << "one tree in the store";
        auto& entities = simulation.registry.entities;
        const auto group = simulation.generator->createGroup(chunkOrigin);
        for (const auto& tree : made) {
            entities.get<Simulation::Objects::Components::Group>(group).entities.push_back(tree.entity());
            entities.get<Simulation::Objects::Components::Meta>(tree.entity()).group = group;
        }
        std::vector<Simulation::Objects::ComponentGroup> groups;
        groups.emplace_back(Entities::Handle(entities, group), Simulation::Objects::TypeInfo::get(TREE).components);
        objects->addComponentGroups(std::move(groups));

        Display::Layers::ChunkNode node;
        node.position = chunkOrigin;
        node.size = chunkCells;
        chunks.insert(node);
        ASSERT_TRUE(framesUntil([&] { return objects->queuedJobs() == 0 && !objects->hasPendingChunkWork(); },
                                [&] { objects->update(chunks); }))
            << "the models' chunk is built";
    }

    // A frame as the display draws one: the coordinator emptied, the models
    // (marking), then the cards with the marks. `marksKept` false empties
    // the coordinator between them. The pixels of the cards, drawn into a
    // picture of their own so no model covers them.
    int cardPixels(glm::vec3 eye, bool marksKept) {
        const glm::vec3 tree(float(treeCell.x) + 0.5f, landHeight + 0.5f * treeHeight, float(treeCell.y) + 0.5f);
        // Framed alike from any distance: the tree fills half the picture's height.
        const float framing = glm::degrees(2.0f * std::atan(treeHeight / glm::distance(eye, tree)));
        Kit::CameraPersp camera;
        camera.setPerspective(framing, 1.0f, 0.5f, 2000.0f);
        camera.lookAt(eye, tree, glm::vec3(0, 1, 0));
        Graphics::Lighting lighting;
        lighting.setHourOfDay(10.0f);
        lighting.camera = camera;
        lighting.eyePoint = eye;
        const auto into = [&](const Kit::gl::FboRef& target, glm::vec4 background, const std::function<void()>& draw) {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, pictureSide, pictureSide);
            Kit::gl::ScopedDepth depth(true);
            glClearColor(background.r, background.g, background.b, background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatrices(camera);
            draw();
        };
        // The models' levels are worked out in one frame and shown from the
        // next; the second frame is the one looked at.
        for (int frame = 0; frame < 2; ++frame) {
            treeMarks.clear();
            into(modelsTarget, glm::vec4(0.45f, 0.6f, 0.8f, 1.0f),
                 [&] { objects->draw(Util::Time::fromSeconds(2.0), lighting); });
            if (!marksKept)
                treeMarks.clear();
            into(cardsTarget, glm::vec4(0.0f), [&] { cards->draw(lighting); });
        }
        glFinish();
        const auto picture = cardsTarget->readPixels8u(cardsTarget->getBounds());
        int painted = 0;
        for (int y = 0; y < pictureSide; ++y)
            for (int x = 0; x < pictureSide; ++x) {
                const std::uint8_t* p = picture.getData(x, y);
                painted += (p[0] | p[1] | p[2] | p[3]) != 0;
            }
        return painted;
    }

    // Texels the models marked.
    int markedTexels() {
        const auto texels = ObjectsSupport::coordinatorMarks(treeMarks);
        return int(std::count_if(texels.begin(), texels.end(), [](std::uint8_t texel) { return texel > 0; }));
    }

    std::unique_ptr<DisplaySupport::DisplayWorld> display;
    std::unique_ptr<Display::Objects::Manager> objects;
    // As the display makes it: a chunk's cells, three chunks a side.
    Graphics::DrawCoordinator treeMarks{chunkCells, chunkCells * 3};
    Display::Layers::ChunkSet chunks;
    std::int32_t species = 0;
    float treeHeight = 0.0f;
    std::unique_ptr<StoreRows> rows;
    std::unique_ptr<PlantTest::PlantWorld> cardsWorld;
    std::unique_ptr<ForestMeshPool> pool;
    std::shared_ptr<Trees> cards;
    Kit::gl::FboRef modelsTarget, cardsTarget;
};

TEST_F(TreeModelMarks, ATreeDrawnAsItsModelLeavesNoCardAndOnePastTheModelsShowsItsCard) {
    growTheTree();
    const auto& models = settings().biomeTreeModelBillboardBoundary;
    const float modelReach = models.centre + models.length / 2.0f;
    ASSERT_LT(modelReach + 30.0f, settings().biomeTreeBillboardBoundary.start)
        << "a tree past the models is still in the cards' reach";
    const glm::vec3 tree(float(treeCell.x) + 0.5f, landHeight, float(treeCell.y) + 0.5f);
    struct Case {
        const char* what;
        float away;     // from the tree's foot, up and towards the world's low corner
        bool marksKept; // the coordinator as the models left it, or emptied before the cards
        bool modelMarks;
        bool cardShows;
    };
    const Case cases[] = {
        {"near: drawn as its model, which marks its cell", 16.0f, true, true, false},
        {"near, the marks emptied before the cards", 16.0f, false, true, true},
        {"past the models' reach: a card only", modelReach + 20.0f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 eye = tree + glm::vec3(-0.6f, 0.5f, -0.8f) * c.away + glm::vec3(0.0f, 0.5f * treeHeight, 0.0f);
        const int pixels = cardPixels(eye, c.marksKept);
        if (c.marksKept) {
            EXPECT_EQ(markedTexels() > 0, c.modelMarks) << "whether the model marked its cell";
        }
        if (c.cardShows) {
            EXPECT_GT(pixels, 20) << "the tree's card";
        } else {
            EXPECT_EQ(pixels, 0) << "the card of a tree drawn as its model";
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

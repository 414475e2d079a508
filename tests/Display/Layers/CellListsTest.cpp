// The cells' index lists of every indexed-grid layer the display draws, on
// the scene world with the real display manager on a headless context: one
// list a grid, shared by the layers, written before the first layer draws;
// written again after a step of the world, when the water offset pass has
// rewritten the marks they are made from; and left alone, with no dispatch,
// over frames where nothing they read changed.
#include "Display/DisplaySupport.h"
#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/OffsetRowWrites.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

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
        for (int i = 0; i < 300 && (i < 4 || !display->allVisibleLayersReady()); ++i)
            frame();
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
    world->setPaused(false);
    for (int i = 0; i < 4; ++i)
        world->update();
    world->setPaused(true);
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

} // namespace

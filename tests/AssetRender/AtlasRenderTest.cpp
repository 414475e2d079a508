// One small tree rendered into its atlas from every direction, through the
// real shaders, and written as the mode writes it (screenshots/ keeps a copy
// to look at).
#include "AssetRender/Factory.h"
#include "Graphics/Models/Manager.h"
#include "Platform/Kit/ImageIo.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using AssetRender::RenderMode;

// Side of one view in pixels. The atlas is 16 cells each way, 256 by 256 pixels, far more than one
// mesh needs, so stray drawing has room to show up.
constexpr int cell = 16;
const glm::ivec2 subImageSize{cell, cell};
const glm::ivec2 atlasSize{16 * cell, 16 * cell};

// Holds what the atlas test shares: the one-time set-up of the model manager, the tree to draw,
// the trip through a PNG file and the counting of drawn texels.
class AssetRenderAtlas : public GLTest {
protected:
    void SetUp() override {
        // Goes first, so the base fixture's set-up is done before the model manager is first asked
        // for.
        GLTest::SetUp();
        static TempFolder home;
        // The static initialiser runs once per process, however many tests use the fixture. The
        // environment change lasts only while the lambda runs, but the folder is static too and
        // stays until exit, for a manager that outlives the test.
        static const bool settled = [] {
            ConfigSupport::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
            Graphics::Models::Manager::instance();
            return true;
        }();
        (void)settled;
    }

    static std::vector<AssetRender::MeshInput> birch() {
        AssetRender::MeshInput mesh;
        mesh.name = "birch.gltf";
        mesh.scale = 1.0f;
        return {mesh};
    }

    // Renders the tree, writes it as a PNG and reads the file back.
    Kit::Surface8u written(AssetRender::Image& tree, const std::string& name) {
        auto framebuffer = tree.render();
        auto pixels = framebuffer->readPixels8u(Kit::Area(0, 0, atlasSize.x, atlasSize.y));
        Kit::writeImage(folder / name, pixels);
        std::filesystem::create_directories("screenshots");
        Kit::writeImage(std::filesystem::path("screenshots") / name, pixels);
        // The checks run on the file read back, so writing and loading are covered along with the
        // drawing.
        return Kit::loadImage8u(folder / name);
    }

    // Counts the texels with any alpha in one cell and passes each to the check. The upper bounds
    // are exclusive: a cell starting at 32 covers 32 to 47.
    static int coveredInCell(const Kit::Surface8u& atlas, glm::ivec2 topLeft,
                             const std::function<void(const uint8_t*)>& check) {
        int covered = 0;
        for (int y = topLeft.y; y < topLeft.y + cell; ++y)
            for (int x = topLeft.x; x < topLeft.x + cell; ++x)
                if (const uint8_t* p = atlas.getData(x, y); p[3] > 0) {
                    ++covered;
                    check(p);
                }
        return covered;
    }

    TempFolder folder;
};

// The image is built through a function, so each is created only when its turn comes, under its
// own trace.
struct AtlasCase {
    const char* file;
    std::function<std::unique_ptr<AssetRender::Image>()> build;
    // What every drawn texel of the atlas must satisfy.
    std::function<void(const uint8_t*)> check;
};

void anyTexel(const uint8_t*) {}

// Half of 255 is 127.5, which may be stored as 127 or 128, so both pass.
void packedColourTexel(const uint8_t* p) {
    // The alpha marks varying (half) or fixed (full) colour, nothing else.
    EXPECT_TRUE(p[3] == 255 || (p[3] >= 127 && p[3] <= 128)) << int(p[3]);
}

// Maps bytes 0 to 255 onto -1 to 1: (128, 128, 255) gives about (0.004, 0.004, 1). The tolerance
// leaves room for rounding to whole bytes.
void normalTexel(const uint8_t* p) {
    glm::vec3 n(p[0] / 127.5f - 1.0f, p[1] / 127.5f - 1.0f, p[2] / 127.5f - 1.0f);
    EXPECT_NEAR(glm::length(n), 1.0f, 0.05f);
    EXPECT_EQ(p[3], 255);
}

TEST_F(AssetRenderAtlas, EveryViewOfTheTreeLandsInItsOwnCellAndNothingElseIsDrawn) {
    const std::vector<AtlasCase> cases{
        {"display.png", [] { return AssetRender::createImage(birch(), atlasSize, subImageSize, AssetRender::DISPLAY); },
         anyTexel},
        {"plants_colours_0.png", [] { return AssetRender::createColourPacker(birch(), atlasSize, subImageSize); },
         packedColourTexel},
        {"plants_normals_0.png", [] { return AssetRender::createNormalsPacker(birch(), atlasSize, subImageSize); },
         normalTexel},
    };
    // One layout serves all three images, since each draws the same single mesh, number 0, at the
    // same cell size.
    const auto layout = AssetRender::layoutForMesh(0, subImageSize);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto tree = c.build();
        auto atlas = written(*tree, std::string("asset_render_") + c.file);
        // Stops the test on a wrong size, because the loops below read texels by the expected one.
        ASSERT_EQ(glm::ivec2(atlas.getWidth(), atlas.getHeight()), atlasSize);
        int total = 0;
        for (int j = 0; j < AssetRender::viewCount; ++j) {
            const int covered = coveredInCell(atlas, layout.origin + layout.offsets[j], c.check);
            // A view must cover more than 16 of its 256 texels and leave at least one free.
            EXPECT_GT(covered, cell) << "view " << j << " is (nearly) empty";
            EXPECT_LT(covered, cell * cell) << "view " << j << " fills its whole cell";
            total += covered;
        }
        // Only the first mesh's area holds anything.
        int everywhere = 0;
        for (int y = 0; y < atlasSize.y; ++y)
            for (int x = 0; x < atlasSize.x; ++x)
                everywhere += atlas.getData(x, y)[3] > 0;
        // A texel drawn outside the cells is counted only in the full sweep, and one in a cell
        // shared by two views twice in the total; either upsets the balance.
        EXPECT_EQ(everywhere, total);
    }
}

} // namespace

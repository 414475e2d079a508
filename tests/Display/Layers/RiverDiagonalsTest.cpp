// The water offset pass choosing each cell's diagonal along a river, and the
// land drawn through the cells' index lists written from its choice: seen
// from above, the ground across every cell is creased along the diagonal the
// pass chose for it.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LandWorld.h"
#include "Simulation/Data/DerivedWorld.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace DerivedWorldSupport;

constexpr int cells = 32, pixelsPerCell = 8;

// Grid points alternately high and low, so that the two diagonals of every
// cell give different ground: along the built one a ridge, along the rising
// one a valley.
float pointHeight(int x, int z) { return float((x + z) % 2); }

// The ground at `f` within a cell whose corners are h(dx, dz).
float groundIn(glm::vec2 f, bool rising, const std::function<float(int, int)>& h) {
    if (rising)
        return f.x >= f.y ? h(0, 0) + (h(1, 0) - h(0, 0)) * f.x + (h(1, 1) - h(1, 0)) * f.y
                          : h(0, 0) + (h(1, 1) - h(0, 1)) * f.x + (h(0, 1) - h(0, 0)) * f.y;
    return f.x + f.y <= 1.0f ? h(0, 0) + (h(1, 0) - h(0, 0)) * f.x + (h(0, 1) - h(0, 0)) * f.y
                             : h(1, 1) + (h(0, 1) - h(1, 1)) * (1.0f - f.x) + (h(1, 0) - h(1, 1)) * (1.0f - f.y);
}

class RiverDiagonals : public GLTest {
protected:
    void TearDown() override {
        auto& settings = Simulation::Tools::DisplaySettings::instance();
        settings.useWaterOffset = true;
        settings.useTriangleSwitching = true;
        settings.trianglesOpposite = false;
        GLTest::TearDown();
    }
};

TEST_F(RiverDiagonals, TheLandIsCreasedAlongTheDiagonalTheWaterOffsetPassChose) {
    struct Case {
        const char* name;
        std::function<bool(glm::ivec2)> river;
        // Cells the pass should have turned to the rising diagonal, at least,
        // and whether it should have turned none.
        int risingAtLeast;
        bool noneRising;
    };
    const std::vector<Case> cases{
        {"a river along (1, 1)", [](glm::ivec2 p) { return p.x == p.y; }, 20, false},
        {"a river along (1, -1)", [](glm::ivec2 p) { return p.x + p.y == cells - 1; }, 0, false},
        {"no river", [](glm::ivec2) { return false; }, 0, true},
    };
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    settings.useTriangleSwitching = true;
    settings.trianglesOpposite = false;
    // The grid points' pulls towards the river would move the creases off
    // the cells' corners; what is checked here is only which way each cell
    // is creased.
    settings.useWaterOffset = false;
    Graphics::Lighting lighting;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DerivedWorld simulated({cells, cells});
        simulated.write([&](glm::ivec2 p) {
            Cell cell;
            cell.land = 10.0f;
            cell.water = c.river(p) ? 1.0f : 0.0f;
            return cell;
        });
        simulated.run("waterOffset");
        auto& offsetLayer = simulated.layer("waterOffset");
        const Row offsets = simulated.readRow("waterOffset", 0);
        int rising = 0;
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                rising += offsets.at({x, z})[2] != 0.0f ? 1 : 0;
        EXPECT_GE(rising, c.risingAtLeast) << "the pass chose no rising diagonals along the river";
        if (c.noneRising) {
            EXPECT_EQ(rising, 0);
        }

        std::vector<float> heights;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                heights.push_back(pointHeight(x, z));
        LandTest::LandWorld land(glm::ivec2(cells), heights, {});
        // The land reads the marks the pass wrote, as the display hands them.
        auto& answer = land.layers[{"waterOffset", 0}];
        answer.texture = offsetLayer.getGPUData()->textures[0].texture;
        answer.offset = offsetLayer.offset;
        answer.size = offsetLayer.size;
        answer.resolution = offsetLayer.resolution;

        Graphics::Terrain::LandMeshPool pool(glm::ivec2(cells + 1), &land);
        auto mesh = pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
        mesh->fetchDataTextures(land);
        mesh->prepareDraws({mesh.get()});

        const int pixels = cells * pixelsPerCell;
        const auto heightsDrawn = heightsFromAbove(Kit::gl::Fbo::create(pixels, pixels), {glm::vec2(cells), 10.0f},
                                                   [&] { mesh->draw(lighting); });

        int wrong = 0;
        for (int py = 0; py < pixels; ++py)
            for (int px = 0; px < pixels; ++px) {
                const glm::vec2 at{(float(px) + 0.5f) / pixelsPerCell, float(cells) - (float(py) + 0.5f) / pixelsPerCell};
                const glm::ivec2 cell = glm::ivec2(at);
                const glm::vec2 f = at - glm::vec2(cell);
                const bool risingHere = offsets.at(cell)[2] != 0.0f;
                const auto h = [&](int dx, int dz) { return pointHeight(cell.x + dx, cell.y + dz); };
                const float expected = groundIn(f, risingHere, h);
                const float drawn = heightsDrawn[size_t(py * pixels + px)];
                if (std::abs(drawn - expected) > 0.05f && ++wrong <= 3)
                    ADD_FAILURE() << "cell (" << cell.x << ", " << cell.y << ") "
                                  << (risingHere ? "rising" : "built") << " at (" << f.x << ", " << f.y << "): drawn "
                                  << drawn << ", expected " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

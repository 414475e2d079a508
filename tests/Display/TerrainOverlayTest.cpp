// The terrain overlay's values reach every terrain program that reads them,
// and the land draws the brush circle from them.
#include "Display/TerrainOverlay.h"
#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LandWorld.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <vector>

namespace {

struct Files {
    const char* vertex;
    const char* fragment;
};

const Files terrainPrograms[] = {
    {"meshes/land.vert", "meshes/land.frag"},
    {"meshes/water.vert", "meshes/water.frag"},
    {"meshes/lava.vert", "meshes/lava.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/topo.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/highlight_area.frag"},
    {"meshes/ice.vert", "meshes/ice.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/rainfall.frag"},
    {"meshes/land_opt.vert", "meshes/land_opt.frag"},
    {"default.vert", "meshes/land_distant_points.frag"},
};

Kit::gl::GlslProgRef program(const Files& files) {
    return Graphics::Shaders::Manager::instance().getProgram(files.vertex, files.fragment);
}

std::array<float, 4> floats(const Kit::gl::GlslProg& prog, const char* name) {
    std::array<float, 4> values{};
    glGetUniformfv(prog.getHandle(), prog.getUniformLocation(name), values.data());
    return values;
}

int integer(const Kit::gl::GlslProg& prog, const char* name) {
    int value = -1;
    glGetUniformiv(prog.getHandle(), prog.getUniformLocation(name), &value);
    return value;
}

// Every program holds the record's values in the uniforms it declares.
void expectEveryProgramHolds(const Display::TerrainOverlay& overlay) {
    for (const Files& files : terrainPrograms) {
        SCOPED_TRACE(files.fragment);
        const auto prog = program(files);
        if (prog->hasUniform("overlayMode")) {
            EXPECT_EQ(integer(*prog, "overlayMode"), overlay.overlayMode);
        }
        if (prog->hasUniform("intensityCurrency")) {
            EXPECT_EQ(integer(*prog, "intensityCurrency"), overlay.intensityCurrency);
        }
        if (prog->hasUniform("mousePosition")) {
            const auto position = floats(*prog, "mousePosition");
            EXPECT_EQ(position[0], overlay.mousePosition.x);
            EXPECT_EQ(position[1], overlay.mousePosition.y);
        }
        if (prog->hasUniform("mouseRadius")) {
            EXPECT_EQ(floats(*prog, "mouseRadius")[0], overlay.mouseRadius);
        }
        if (prog->hasUniform("buildingColour")) {
            EXPECT_EQ(floats(*prog, "buildingColour"), (std::array<float, 4>{overlay.buildingColour.r,
                                                                              overlay.buildingColour.g,
                                                                              overlay.buildingColour.b,
                                                                              overlay.buildingColour.a}));
        }
    }
}

class TerrainOverlayTest : public GLTest {};

TEST_F(TerrainOverlayTest, LandReadsTheBrushCircle) {
    const auto land = program(terrainPrograms[0]);
    for (const char* name : {"overlayMode", "mousePosition", "mouseRadius"})
        EXPECT_TRUE(land->hasUniform(name)) << name;
}

TEST_F(TerrainOverlayTest, EachChangeReachesEveryTerrainProgram) {
    struct Case {
        const char* name;
        std::function<void(Display::TerrainOverlay&)> change;
        int mode;
        glm::vec2 position;
        float radius;
    };
    const Case cases[] = {
        {"brush", [](auto& o) { o.setOverlayMode(1); o.setMouse({120.0f, 340.0f}, 64.0f); }, 1, {120, 340}, 64},
        {"placing keeps the last circle", [](auto& o) { o.setOverlayMode(2); }, 2, {120, 340}, 64},
        {"leaving placing", [](auto& o) { o.setOverlayMode(0); o.setMouse({-99999.0f, -99999.0f}, 0.0f); }, 0,
         {-99999, -99999}, 0},
    };
    Display::TerrainOverlay overlay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(overlay);
        EXPECT_EQ(overlay.overlayMode, c.mode);
        EXPECT_EQ(overlay.mousePosition, c.position);
        EXPECT_EQ(overlay.mouseRadius, c.radius);
        expectEveryProgramHolds(overlay);
    }
}

// Flat land seen from straight above, drawn with and without the brush.
TEST_F(TerrainOverlayTest, TheLandRingsTheBrushAndLeavesTheRestAsItWas) {
    constexpr int cells = 16, pixels = 128;
    constexpr glm::vec2 centre{8.0f, 8.0f};
    constexpr float radius = 5.0f;
    LandTest::LandWorld flat(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {});
    Graphics::Terrain::LandMeshPool pool(glm::ivec2(cells + 1), &flat);
    auto mesh = pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
    mesh->fetchDataTextures(flat);
    auto target = Kit::gl::Fbo::create(pixels, pixels);
    Graphics::Lighting lighting;
    auto draw = [&] {
        return coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); }, glm::vec4(0, 0, 0, 1));
    };
    Display::TerrainOverlay overlay;
    overlay.setOverlayMode(0);
    const auto plain = draw();
    overlay.setOverlayMode(1);
    overlay.setMouse(centre, radius);
    const auto brushed = draw();

    saveScreenshot(brushed, pixels, pixels, "brush_circle.png");

    // Each pixel by its distance from the centre, in land units.
    int ringBrighter = 0, ringPixels = 0, insideBrighter = 0, insidePixels = 0, outsideChanged = 0;
    auto brightness = [](const glm::u8vec4& p) { return int(p.r) + int(p.g) + int(p.b); };
    for (int row = 0; row < pixels; ++row)
        for (int column = 0; column < pixels; ++column) {
            const glm::vec2 at{(column + 0.5f) * cells / pixels, cells - (row + 0.5f) * cells / pixels};
            const float d = glm::distance(at, centre);
            const int i = row * pixels + column;
            const int lift = brightness(brushed[i]) - brightness(plain[i]);
            if (std::abs(d - radius) < 0.03f) {
                ++ringPixels;
                ringBrighter += lift > 60;
            } else if (d < radius - 0.5f) {
                ++insidePixels;
                insideBrighter += lift > 0;
            } else if (d > radius + 0.5f) {
                outsideChanged += lift != 0;
            }
        }
    ASSERT_GT(ringPixels, 0);
    EXPECT_EQ(ringBrighter, ringPixels) << "the ring is light all the way round";
    EXPECT_GT(insideBrighter, insidePixels * 9 / 10) << "the covered ground shows";
    EXPECT_EQ(outsideChanged, 0);

    // A chosen building's catchment: the same ring in the building's colour.
    overlay.buildingColour = {1.0f, 0.0f, 0.0f, 1.0f};
    overlay.setOverlayMode(3);
    const auto catchment = draw();
    int ringRed = 0, catchmentOutsideChanged = 0;
    for (int row = 0; row < pixels; ++row)
        for (int column = 0; column < pixels; ++column) {
            const glm::vec2 at{(column + 0.5f) * cells / pixels, cells - (row + 0.5f) * cells / pixels};
            const float d = glm::distance(at, centre);
            const int i = row * pixels + column;
            const auto& p = catchment[i];
            if (std::abs(d - radius) < 0.03f)
                ringRed += p.r > p.g + 60 && p.r > p.b + 60;
            else if (d > radius + 0.5f)
                catchmentOutsideChanged += brightness(p) != brightness(plain[i]);
        }
    EXPECT_EQ(ringRed, ringPixels) << "the ring takes the building's colour";
    EXPECT_EQ(catchmentOutsideChanged, 0);
    overlay.setOverlayMode(0);
}

// The currency that shades a catchment waits for the next push.
TEST_F(TerrainOverlayTest, TheIntensityCurrencyReachesTheProgramsWithTheNextPush) {
    Display::TerrainOverlay overlay;
    overlay.setOverlayMode(0);
    overlay.setIntensityCurrency(5);
    Display::TerrainOverlay pushed = overlay;
    pushed.intensityCurrency = 0;
    expectEveryProgramHolds(pushed);
    overlay.setOverlayMode(3);
    expectEveryProgramHolds(overlay);
    overlay.setIntensityCurrency(0);
    overlay.setOverlayMode(0);
}

} // namespace

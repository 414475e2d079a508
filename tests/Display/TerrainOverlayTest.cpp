// The terrain overlay's values reach every terrain program that reads them,
// and the land reads the brush circle's.
#include "Display/TerrainOverlay.h"
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <functional>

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
        if (prog->hasUniform("overlayMode"))
            EXPECT_EQ(integer(*prog, "overlayMode"), overlay.overlayMode);
        if (prog->hasUniform("intensityCurrency"))
            EXPECT_EQ(integer(*prog, "intensityCurrency"), overlay.intensityCurrency);
        if (prog->hasUniform("mousePosition")) {
            const auto position = floats(*prog, "mousePosition");
            EXPECT_EQ(position[0], overlay.mousePosition.x);
            EXPECT_EQ(position[1], overlay.mousePosition.y);
        }
        if (prog->hasUniform("mouseRadius"))
            EXPECT_EQ(floats(*prog, "mouseRadius")[0], overlay.mouseRadius);
        if (prog->hasUniform("buildingColour"))
            EXPECT_EQ(floats(*prog, "buildingColour"), (std::array<float, 4>{overlay.buildingColour.r,
                                                                              overlay.buildingColour.g,
                                                                              overlay.buildingColour.b,
                                                                              overlay.buildingColour.a}));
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

} // namespace

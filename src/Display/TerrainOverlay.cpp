#include "Display/TerrainOverlay.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <array>
#include <vector>

namespace Display {

namespace {

struct ProgramFiles {
    const char* vertex;
    const char* fragment;
};

// Every program that draws terrain the overlay can lie on, in push order.
constexpr std::array<ProgramFiles, 10> terrainPrograms{{
    {"meshes/land.vert", "meshes/land.frag"},
    {"meshes/water.vert", "meshes/water.frag"},
    {"meshes/lava.vert", "meshes/lava.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/topo.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/highlight_area.frag"},
    {"meshes/ice.vert", "meshes/ice.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/rainfall.frag"},
    // The land's distant chunks show the brush as the near ones do.
    {"meshes/land_opt.vert", "meshes/land_opt.frag"},
    // And so does the ground shaded once a pixel from its points.
    {"default.vert", "meshes/land_near_points.frag"},
    {"default.vert", "meshes/land_distant_points.frag"},
}};

// Fetched on the first push and kept for the process, as the shader
// manager keeps them anyway.
const std::vector<Kit::gl::GlslProgRef>& programs() {
    static const std::vector<Kit::gl::GlslProgRef> list = [] {
        std::vector<Kit::gl::GlslProgRef> fetched;
        for (const ProgramFiles& files : terrainPrograms)
            fetched.push_back(Graphics::Shaders::Manager::instance().getProgram(files.vertex, files.fragment));
        return fetched;
    }();
    return list;
}

} // namespace

void TerrainOverlay::setOverlayMode(std::int32_t mode) {
    overlayMode = mode;
    apply();
}

void TerrainOverlay::setMouse(const glm::vec2& position, float radius) {
    mousePosition = position;
    mouseRadius = radius;
    apply();
}

void TerrainOverlay::apply() const {
    for (const Kit::gl::GlslProgRef& program : programs()) {
        program->uniform("mousePosition", mousePosition);
        program->uniform("mouseRadius", mouseRadius);
        program->uniform("overlayMode", int(overlayMode));
        program->uniform("intensityCurrency", int(intensityCurrency));
        program->uniform("buildingColour", buildingColour);
    }
}

} // namespace Display

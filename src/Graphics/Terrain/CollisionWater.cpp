/*
 * Draws the sandbox's sea as five flat quads, a top and four sides, with no bottom. The quads are
 * worked out from the size at each draw, so a changed size shows at once.
 */
#include "Graphics/Terrain/CollisionWater.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

namespace Graphics::Terrain {

namespace {

// The surface sits just above the blocks' rest height; the sides reach two
// units down from 0.05.
constexpr float surfaceHeight = 0.05f;
constexpr float sideDepth = 2.0f;

} // namespace

CollisionWater::CollisionWater()
    : program(Shaders::Manager::instance().getProgram("meshes/collision_water.vert", "meshes/collision_water.frag")) {}

// Right cross up must point out of the box, or culling would hide the face: for the top, +x cross
// -z gives +y. The sides are centred at 0.05 - 2 / 2 = -0.95 and so span 0.05 down to -1.95.
std::array<CollisionWater::Quad, 5> CollisionWater::quads() const {
    const float w = size.x, d = size.y, sideCentre = surfaceHeight - sideDepth / 2.0f;
    return {{
        {{0.0f, surfaceHeight, 0.0f}, {w, d}, {1, 0, 0}, {0, 0, -1}},
        {{w / 2.0f, sideCentre, 0.0f}, {d, sideDepth}, {0, 0, -1}, {0, 1, 0}},
        {{-w / 2.0f, sideCentre, 0.0f}, {d, sideDepth}, {0, 0, 1}, {0, 1, 0}},
        {{0.0f, sideCentre, d / 2.0f}, {w, sideDepth}, {1, 0, 0}, {0, 1, 0}},
        {{0.0f, sideCentre, -d / 2.0f}, {w, sideDepth}, {-1, 0, 0}, {0, 1, 0}},
    }};
}

void CollisionWater::draw() {
    Kit::gl::ScopedGlslProg bound(program);
    Kit::gl::ScopedFaceCulling culling(true);
    for (const auto& quad : quads())
        Kit::gl::drawBillboard(quad.centre, quad.extents, 0.0f, quad.right, quad.up);
}

} // namespace Graphics::Terrain

/*
 * Turns a path of grid cells into up to two triangle strips and draws them over the scene. setPath
 * only stores the cells and marks them dirty; the next draw of two or more cells rebuilds the
 * meshes, going from points through buildRibbon to toMesh. Both ribbons share one set of points,
 * and the draw order alone decides which lies on top.
 */
#include "Display/Tools/Path.h"

#include "Display/PathMaps.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>

namespace Display::Tools {

namespace {

glm::vec4 bytes(float red, float green, float blue) { return {red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f}; }

// The direction of the ribbon at point i: along its two steps, or along the
// one step of an end.
glm::vec3 tangent(const std::vector<glm::vec3>& p, std::size_t i) {
    // Needs at least two points, which buildRibbon checks before calling.
    const std::size_t last = p.size() - 1;
    if (i == 0)
        return glm::normalize(p[1] - p[0]);
    if (i == last)
        return glm::normalize(p[i] - p[i - 1]);
    // Each step is normalised first, so a long step does not outweigh a short one at a bend.
    // Neighbouring points must differ and a step must not exactly reverse the last, as a zero
    // vector has no direction.
    return glm::normalize(glm::normalize(p[i] - p[i - 1]) + glm::normalize(p[i + 1] - p[i]));
}

} // namespace

Path::Path(Simulation::Tools::HeightProvider& heights, int scale)
    : heights(heights), scale(scale),
      program(Graphics::Shaders::Manager::instance().getProgram("meshes/path.vert", "meshes/path.frag")) {}

Path::~Path() = default;

glm::vec4 Path::groundColour(std::uint32_t flags) {
    if (flags & PathMaps::overWater)
        return bytes(40, 120, 255);
    if (flags & PathMaps::overSteepGround)
        return bytes(230, 40, 30);
    return bytes(252, 255, 164);
}

glm::vec4 Path::roadColour() { return bytes(0, 255, 125); }

void Path::setPath(std::list<Util::DijkstraMap::PathSegment>&& value) {
    // No graphics work happens here; the meshes wait for the next rebuild.
    path = std::move(value);
    dirty = true;
}

Path::Points Path::points(glm::ivec3 origin) const {
    constexpr std::uint32_t groundBits = PathMaps::overWater | PathMaps::overSteepGround;
    Points result;
    for (const auto& segment : path) {
        const glm::ivec2 world = Util::Scale::multiply(segment.position, scale);
        const float h = heights.height(glm::vec2(world), 2);
        // The origin is subtracted in integers for x and z, before the conversion to float, which
        // keeps precision far from the world's origin. The second grid coordinate becomes the
        // scene's z.
        result.positions.emplace_back(float(world.x - origin.x), h - float(origin.y), float(world.y - origin.z));
        // A segment's flags belong to the step into its cell, so they are also added to the cell
        // before. Flags of open, water, open give grounds of water, water, open.
        const std::uint32_t into = segment.flags & groundBits;
        if (!result.grounds.empty())
            result.grounds.back() |= into;
        result.grounds.push_back(into);
        result.onRoad.push_back((segment.flags & PathMaps::onRoad) != 0);
    }
    return result;
}

Path::Ribbon Path::buildRibbon(const Points& points, float halfWidth, bool roadOnly) {
    Ribbon ribbon;
    // A single point has no direction to build a ribbon along.
    if (points.positions.size() < 2 ||
        std::find(points.onRoad.begin(), points.onRoad.end(), roadOnly) == points.onRoad.end())
        return ribbon;
    for (std::size_t i = 0; i < points.positions.size(); ++i) {
        // The cross product with the up axis is horizontal, so the ribbon stays level across its
        // width. A path along +x with half width 20 gets its two vertices at z - 20 and z + 20.
        const glm::vec3 side = glm::normalize(glm::cross(tangent(points.positions, i), glm::vec3(0, 1, 0))) * halfWidth;
        glm::vec4 colour(0.0f);
        // The strip is one connected run of vertices: leaving out an off-road point in the middle
        // would join two road stretches with a straight green band. Such points stay in with zero
        // colour and alpha, while those before the first road point can be skipped.
        if (!roadOnly)
            colour = groundColour(points.grounds[i]);
        else if (points.onRoad[i])
            colour = roadColour();
        else if (ribbon.positions.empty())
            continue;
        const glm::vec3& p = points.positions[i];
        ribbon.positions.insert(ribbon.positions.end(), {p - side, p + side});
        ribbon.colours.insert(ribbon.colours.end(), {colour, colour});
    }
    return ribbon;
}

std::shared_ptr<Kit::gl::VboMesh> Path::toMesh(const Ribbon& ribbon) {
    if (ribbon.positions.empty())
        return nullptr;
    using Kit::geom::Attrib;
    const std::vector<Kit::gl::VboMesh::Layout> layouts{
        Kit::gl::VboMesh::Layout().usage(GL_DYNAMIC_DRAW).attrib(Attrib::POSITION, 3),
        Kit::gl::VboMesh::Layout().usage(GL_DYNAMIC_DRAW).attrib(Attrib::COLOR, 4)};
    auto mesh = Kit::gl::VboMesh::create(std::uint32_t(ribbon.positions.size()), GL_TRIANGLE_STRIP, layouts);
    mesh->bufferAttrib(Attrib::POSITION, ribbon.positions);
    mesh->bufferAttrib(Attrib::COLOR, ribbon.colours);
    return mesh;
}

void Path::rebuild(const Graphics::Lighting& lighting) {
    dirty = false;
    // The offset is baked into the vertices, so the meshes hold only for the offset given here.
    const Points cells = points(lighting.cameraGlobalOffset);
    roadMesh = toMesh(buildRibbon(cells, roadHalfWidth, true));
    pathMesh = toMesh(buildRibbon(cells, pathHalfWidth, false));
}

void Path::drawMesh(const std::shared_ptr<Kit::gl::VboMesh>& mesh) {
    // toMesh returns null for an empty ribbon, for example when no cell lies on a road.
    if (mesh)
        Kit::gl::Batch::create(mesh, program)->draw();
}

void Path::draw(const Graphics::Lighting& lighting) {
    if (path.size() < 2)
        return;
    if (dirty || !pathMesh)
        rebuild(lighting);
    // With depth off, later drawing covers earlier, so the wide road ribbon must come before the
    // narrow one.
    Kit::gl::ScopedDepth depth(false);
    Kit::gl::ScopedGlslProg bound(program);
    drawMesh(roadMesh);
    drawMesh(pathMesh);
}

} // namespace Display::Tools

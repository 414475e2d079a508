/*
 * Builds and draws the upright walls that close the map's edges. The constructor turns two corner
 * points into columns of paired vertices with buildColumns and uploads them as a triangle strip
 * through makeStrip. fetchDataTextures has to run before draw, which gives up unless it holds
 * exactly one water texture. displayWalls supplies the corner points of the four edges, and
 * setColourOverride only stores values for the next draw to send.
 */
#include "Graphics/Terrain/MapSide.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/TextureBinds.h"
#include "Graphics/Terrain/WaterSetPoints.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Graphics::Terrain {

namespace {

constexpr uint8_t waterUnit = 0, gradientUnit = 1;
// Only the lower of a wall's two heights reaches its vertices, so wallTop just has to lie above
// wallBottom.
constexpr float wallBottom = -2048.0f, wallTop = 4096.0f;

Kit::gl::VboMeshRef makeStrip(const std::vector<MapSide::Vertex>& vertices) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> coordinates;
    std::vector<uint32_t> indices;
    for (const auto& vertex : vertices) {
        // Indices simply count up, so the order of the vertices is the order of the strip.
        indices.push_back(uint32_t(positions.size()));
        positions.push_back(vertex.position);
        coordinates.push_back(vertex.dataCoordinate);
    }
    auto layout = Kit::gl::VboMesh::Layout()
                      .usage(GL_DYNAMIC_DRAW)
                      .attrib(Kit::geom::Attrib::POSITION, 3)
                      .attrib(Kit::geom::Attrib::TEX_COORD_0, 2);
    auto mesh = Kit::gl::VboMesh::create(uint32_t(positions.size()), GL_TRIANGLE_STRIP, {layout},
                                         uint32_t(indices.size()), GL_UNSIGNED_INT);
    if (!positions.empty()) {
        mesh->bufferAttrib(Kit::geom::Attrib::POSITION, positions);
        mesh->bufferAttrib(Kit::geom::Attrib::TEX_COORD_0, coordinates);
        mesh->bufferIndices(indices.size() * sizeof(uint32_t), indices.data());
    }
    return mesh;
}

} // namespace

MapSide::MapSide(glm::vec3 startPoint, glm::vec3 endPoint, int32_t step)
    : program(Shaders::Manager::instance().getProgram("meshes/map_side.vert", "meshes/map_side.frag")),
      startPoint(startPoint), endPoint(endPoint), step(step) {
    // The strip is built once from these arguments; changing startPoint, endPoint or step
    // afterwards doesn't move the wall.
    geometry = makeStrip(buildColumns(startPoint, endPoint, step));
    renderWater = true;
    waterGradient = Textures::Manager::instance().loadTexture("water_gradient.png", Kit::gl::TextureFormat(), true);
}

std::vector<MapSide::Vertex> MapSide::buildColumns(glm::vec3 start, glm::vec3 end, int32_t step) {
    // A step of zero or less counts as 1, which keeps the divisions below finite.
    const float s = float(std::max(step, 1));
    // Columns advance along one axis only: once x differs, a difference in z has no effect on
    // their positions.
    const bool alongX = start.x != end.x;
    const float length = alongX ? std::abs(end.x - start.x) : std::abs(end.z - start.z);
    // The extra one is the column at the start: a length of 12 at step 4 gives four columns, at 0,
    // 4, 8 and 12. A length of 10 gives three and ends at 8, so lengths should be multiples of the
    // step.
    const int columns = int(length / s) + 1;
    const float sign = (alongX ? end.x - start.x : end.z - start.z) < 0.0f ? -1.0f : 1.0f;
    const glm::vec3 advance = alongX ? glm::vec3(sign * s, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, sign * s);
    const glm::vec2 edge{end.x - start.x, end.z - start.z};
    // A wall of no length gets a zero direction instead of a division by zero, and comes out as a
    // single column.
    const glm::vec2 direction = glm::length(edge) > 0.0f ? edge / glm::length(edge) : glm::vec2(0.0f);
    const float bottom = std::min(start.y, end.y);

    std::vector<Vertex> vertices;
    vertices.reserve(size_t(2 * columns));
    // Positions are in map cells, these in data cells: x = 8 at step 4 gives 2.5, the centre of
    // texel 2. Each column then moves one step in position and one whole texel here.
    glm::vec2 data{start.x / s + 0.5f, start.z / s + 0.5f};
    glm::vec3 at = start;
    for (int column = 0; column < columns; ++column, at += advance, data += direction) {
        vertices.push_back({{at.x, 1.0f, at.z}, data});
        vertices.push_back({{at.x, bottom, at.z}, data});
    }
    return vertices;
}

std::vector<std::pair<glm::vec3, glm::vec3>> MapSide::displayWalls(glm::ivec2 mapSize, int32_t step) {
    // The far walls stand on the last data cell's position: 512 cells at step 4 give 508, which
    // buildColumns turns into 127.5, the centre of the last of 128 texels.
    const float w = float(mapSize.x - step), h = float(mapSize.y - step);
    // End to end the walls form one loop, from (0, 0) to (0, h), (w, h), (w, 0) and back. This
    // gives them all the same winding relative to the map; as draw culls faces, swapping one
    // pair's points would turn its visible side around.
    return {
        {{0.0f, wallTop, 0.0f}, {0.0f, wallBottom, h}},
        {{w, wallBottom, h}, {w, wallTop, 0.0f}},
        {{w, wallTop, 0.0f}, {0.0f, wallBottom, 0.0f}},
        {{0.0f, wallTop, h}, {w, wallBottom, h}},
    };
}

void MapSide::fetchDataTextures(DataTextureProvider& provider) {
    namespace Layout = Simulation::Data::Layers::Layout;
    // The whole list is replaced, so it holds one entry however often this runs, as draw requires.
    dataTextures = {provider.getDataTexture({"water", {0, 0}, 0, Layout::Water::landHeight.row, false, false})};
}

void MapSide::setColourOverride(bool enabled, glm::vec4 colour) {
    overrideEnabled = enabled;
    overrideColour = colour;
}

void MapSide::draw(const Lighting& lighting) {
    DH_ASSERT(dataTextures.size() == 1, "Should be 1 data textures");
    if (dataTextures.size() != 1 || !dataTextures.front().texture)
        return;
    setUniforms(lighting);
    // Stays bound: the four walls share it.
    waterGradient->bind(gradientUnit);
    lighting.setUniforms(program);

    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    Kit::gl::ScopedGlslProg use(program);
    TextureBinds bound;
    bound.add(dataTextures.front().texture, waterUnit);
    Kit::gl::ScopedFaceCulling culling(true);
    // With no depth test the wall paints over whatever was drawn before it, so its place in the
    // frame's order decides what it covers.
    Kit::gl::ScopedDepthTest depth(false);
    glPolygonOffset(-1.0f, 0.0f);
    batch->draw();
    glPolygonOffset(0.0f, 0.0f);
}

void MapSide::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    p.uniform("waterTexture", int(waterUnit));
    p.uniform("waterGradient", int(gradientUnit));
    p.uniform("renderWater", renderWater);
    p.uniform("cameraOffset", lighting.cameraGlobalOffset);
    p.uniform("shouldOverrideColour", overrideEnabled);
    p.uniform("overrideColour", overrideColour);
    WaterSetPoints::instance().setUniforms(p);
}

} // namespace Graphics::Terrain

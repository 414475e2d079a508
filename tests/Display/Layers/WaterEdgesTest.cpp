// Where a water chunk meets a coarser one, the corners the water program
// places along the finer chunk's border lie on the coarser chunk's border, so
// no crack opens between them. The chunks come from the catalogue's water
// layer, which works out their edge spans; each is drawn by the layer through
// the water vertex program from the assets, followed by a geometry stage that
// writes every corner it is handed to its grid point's slot.
#include "Display/Layers/Catalogue.h"
#include "Display/Layers/KeptBorderPoints.h"
#include "Display/Layers/LayerSupport.h"
#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/LandWorld.h"
#include "Graphics/Terrain/TestLayers.h"
#include "Graphics/Terrain/WaterMesh.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Vbo.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Display::Layers::ChunkNode;
using KeptBorderPoints::Side;

// World units a texel of the rows, as the display serves a map of the
// game's cell size.
constexpr int scale = 16;
constexpr glm::ivec2 cells{384, 384};
// The coarser chunk lies here, on its own size's grid for every size drawn.
constexpr glm::ivec2 coarseAt{2048, 2048};
// Slots a chunk's corners are written to: enough for the finest grid.
constexpr int slotsPerChunk = 33 * 33;
// The binding of the capture stage's buffer below.
constexpr GLuint captureBinding = 6;
// Positions are a few thousand units from the camera's offset: a few ulps.
constexpr float tolerance = 2e-3f;

// The corners of one chunk, by grid point, from slot captureFirst on with
// captureSide points a row: the stage finds a corner's point from where it
// lies, which the water offset moves by far less than half a step.
const char* captureGeometry = R"(#version 450
layout(triangles) in;
layout(points, max_vertices = 1) out;
in vec3 worldPosition[];
uniform ivec3 cameraOffset;
uniform int resolution;
uniform int captureFirst;
uniform int captureSide;
layout(std430, binding = 6) buffer Corners { vec4 corners[]; };
void main() {
    for (int i = 0; i < 3; ++i) {
        ivec2 point = ivec2(round((worldPosition[i].xz - vec2(cameraOffset.xz)) / float(resolution)));
        if (all(greaterThanEqual(point, ivec2(0))) && all(lessThan(point, ivec2(captureSide))))
            corners[captureFirst + point.y * captureSide + point.x] = vec4(worldPosition[i], 1.0);
    }
}
)";
// The stage emits nothing: no fragment is drawn.
const char* blankFragment = "#version 450\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

class WaterEdges : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        namespace Layout = Simulation::Data::Layers::Layout;
        // Water everywhere, its surface and its pull towards the rivers
        // uneven from cell to cell, so that a corner left where its own
        // cells put it stands off its coarser neighbour's straight edge.
        const std::size_t count = std::size_t(cells.x) * std::size_t(cells.y);
        std::vector<glm::vec4> water(count), offsets(count, glm::vec4(0.0f));
        for (int y = 0; y < cells.y; ++y)
            for (int x = 0; x < cells.x; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(cells.x) + std::size_t(x);
                const float depth = 2.0f + 6.0f * LandTest::latticeNumber(x, y, 1);
                water[i][Layout::Water::landHeight.channel] = land;
                water[i][Layout::Water::waterDepth.channel] = depth;
                water[i][Layout::Water::surfaceHeight.channel] = land + depth;
                water[i][Layout::Water::displayHeight.channel] = land + depth;
                offsets[i][Layout::WaterOffset::offsetX.channel] = 6.0f * (LandTest::latticeNumber(x, y, 2) - 0.5f);
                offsets[i][Layout::WaterOffset::offsetY.channel] = 6.0f * (LandTest::latticeNumber(x, y, 3) - 0.5f);
            }
        glm::vec4 ground(0.0f);
        ground[Layout::LandHeight::height.channel] = land;
        addRow("water", Layout::Water::displayHeight.row, water, cells);
        addRow("waterOffset", Layout::WaterOffset::offsetX.row, offsets, cells);
        addRow("landHeight", Layout::LandHeight::height.row,
               std::vector<glm::vec4>(std::size_t(cells.x + 1) * std::size_t(cells.y + 1), ground), cells + 1);
        // Read by the water's fragments only, which the capture has none of.
        for (const auto& [name, index] : {std::pair{"biome", 0}, std::pair{"biome", 1}, std::pair{"currentColour", 0},
                                          std::pair{"currentDepth", 0},
                                          std::pair{"water", Layout::Water::primaryFlowDirection.row}})
            rows.addFloats(name, index, {glm::vec4(0.0f)}, glm::ivec2(1));
        context.provider = &rows;
        context.heightResolution = scale;
    }
    void TearDown() override {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, captureBinding, 0);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void addRow(const std::string& name, int index, const std::vector<glm::vec4>& texels, glm::ivec2 size) {
        rows.addFloats(name, index, texels, size);
        rows.layers[{name, index}].resolution = scale;
    }

    static Kit::gl::GlslProgRef captureProgram() {
        const auto vertex = Graphics::Shaders::joinSource(
            Graphics::Shaders::Manager::instance().loadSource("shaders/meshes/water.vert"));
        return Kit::gl::GlslProg::create(
            Kit::gl::GlslProg::Format().vertex(vertex).geometry(captureGeometry).fragment(blankFragment));
    }

    static constexpr float land = 10.0f;
    TerrainTest::TestLayers rows;
    Display::Layers::CatalogueContext context;
};

// The finer chunk on each side of the coarser, at the two step ratios the
// water's sizes give: its border corners between the points both keep lie
// on the straight line between the coarser chunk's corners either side, and
// those it shares are where the coarser chunk puts them.
TEST_F(WaterEdges, AFinerChunksBorderCornersLieOnItsCoarserNeighboursEdge) {
    struct Sizes {
        const char* name;
        int fine, coarse;
    };
    const Sizes sizes[] = {{"steps twice as coarse", 512, 1024}, {"steps four times as coarse", 1024, 2048}};
    const Side sides[] = {Side::lowX, Side::highX, Side::lowY, Side::highY};
    const char* sideNames[] = {"low x", "high x", "low z", "high z"};
    const Kit::gl::GlslProgRef fineProgram = captureProgram(), coarseProgram = captureProgram();
    const auto frame = Kit::gl::Fbo::create(8, 8, Kit::gl::Fbo::Format().colorTexture());

    for (const Sizes& size : sizes)
        for (const Side side : sides) {
            SCOPED_TRACE(std::string(size.name) + ", the coarser chunk on the finer's " + sideNames[side] + " side");
            // Across the shared edge, and along it; the finer chunk lies at
            // the far end of the coarser's side.
            const int across = side == Side::lowX || side == Side::highX ? 0 : 1, along = 1 - across;
            const bool highSide = side == Side::highX || side == Side::highY;
            glm::ivec2 fineAt;
            fineAt[across] = highSide ? coarseAt[across] - size.fine : coarseAt[across] + size.coarse;
            fineAt[along] = coarseAt[along] + size.coarse - size.fine;
            const ChunkNode fineNode = LayerSupport::node(fineAt, size.fine, 1.0f);
            const ChunkNode coarseNode = LayerSupport::node(coarseAt, size.coarse, 1.0f);

            const auto layer = Display::Layers::makeCatalogue(context).at("water")();
            layer->updateChunks({fineNode, coarseNode}, {}, {});
            ASSERT_EQ(layer->chunks.size(), 2u);
            const Display::Layers::Chunk& fine = *layer->chunks.at(fineNode);
            const Display::Layers::Chunk& coarse = *layer->chunks.at(coarseNode);
            ASSERT_TRUE(fine.visible && coarse.visible);
            auto* fineMesh = dynamic_cast<Graphics::Terrain::WaterMesh*>(fine.mesh.get());
            auto* coarseMesh = dynamic_cast<Graphics::Terrain::WaterMesh*>(coarse.mesh.get());
            ASSERT_TRUE(fineMesh && coarseMesh);
            fineMesh->program = fineProgram;
            coarseMesh->program = coarseProgram;
            fineProgram->uniform("captureFirst", 0);
            fineProgram->uniform("captureSide", fine.gridSize.x);
            coarseProgram->uniform("captureFirst", slotsPerChunk);
            coarseProgram->uniform("captureSide", coarse.gridSize.x);

            const std::vector<glm::vec4> unwritten(2 * slotsPerChunk, glm::vec4(0.0f));
            const auto corners = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, unwritten.size() * sizeof(glm::vec4),
                                                      unwritten.data(), GL_DYNAMIC_READ);
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, captureBinding, corners->getId());
            Graphics::Lighting lighting;
            // As the display does, near the chunks: positions stay small.
            lighting.cameraGlobalOffset = glm::ivec3(coarseAt.x, 0, coarseAt.y);
            {
                Kit::gl::ScopedFramebuffer bound(frame);
                layer->draw(lighting);
            }
            glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
            std::vector<glm::vec4> written(unwritten.size());
            corners->getBufferSubData(0, written.size() * sizeof(glm::vec4), written.data());

            const auto corner = [&](int first, int gridSide, int acrossPoint, int alongPoint) {
                glm::ivec2 point;
                point[across] = acrossPoint;
                point[along] = alongPoint;
                return written[std::size_t(first + point.y * gridSide + point.x)];
            };
            const int fineSide = fine.gridSize.x, coarseSide = coarse.gridSize.x;
            const int fineStep = size.fine / (fineSide - 1), coarseStep = size.coarse / (coarseSide - 1);
            const int fineAcross = highSide ? fineSide - 1 : 0, coarseAcross = highSide ? 0 : coarseSide - 1;
            for (int point = 0; point < fineSide; ++point) {
                const int from = fineAt[along] + point * fineStep - coarseAt[along];
                const int before = from / coarseStep;
                const float towardsAfter = float(from % coarseStep) / float(coarseStep);
                const int after = std::min(before + 1, coarseSide - 1);
                const glm::vec4 got = corner(0, fineSide, fineAcross, point);
                const glm::vec4 low = corner(slotsPerChunk, coarseSide, coarseAcross, before);
                const glm::vec4 high = corner(slotsPerChunk, coarseSide, coarseAcross, after);
                ASSERT_TRUE(got.w == 1.0f && low.w == 1.0f && high.w == 1.0f) << "unwritten corner at point " << point;
                const glm::vec3 edge = glm::mix(glm::vec3(low), glm::vec3(high), towardsAfter);
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(got[axis], edge[axis], tolerance)
                        << "border point " << point << ", " << towardsAfter << " of the way along the coarser edge, "
                        << "axis " << "xyz"[axis];
            }
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, captureBinding, 0);
        }
}

} // namespace

// The land and the water over the chunks the level of detail chooses, on a
// 512 x 512 map at the game's cell size: how many triangles they draw from
// the heights a player looks from, and that what they draw covers the view
// once, with no neighbours more than one size apart (the land's edge rule
// closes a single step; the water's, whose largest chunks are coarser,
// follows the steps beside each chunk).
#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"
#include "Display/LevelOfDetail.h"
#include "Display/Layers/Catalogue.h"
#include "Display/Layers/KeptBorderPoints.h"
#include "Display/Layers/LayerSupport.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Shaders/ProgramList.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Graphics/Terrain/WaterMesh.h"
#include "Support/GLTest.h"
#include "Util/PerformanceSettings.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <set>

#include <string>
#include <vector>

namespace {

using namespace DisplaySupport;
using Display::Layers::ChunkNode;

constexpr glm::ivec2 cells{512, 512};
constexpr int scale = 16;
constexpr float ground = 10.0f;
// One quad a cell, two triangles each.
constexpr long oneQuadPerCell = 2L * cells.x * cells.y;

struct Drawn {
    glm::ivec2 position;
    glm::ivec2 size;
    glm::ivec2 grid;
    // A water chunk's border spans (see edge_match.glsl).
    glm::ivec4 spans{0};
};

class SurfaceDetail : public GLTest {
protected:
    SurfaceDetail()
        : cache(fetch.getId(), fetch.getId(), cells, scale, false),
          levels({128, 128}, cells, scale, cache, settings) {
        cache.setPendingHeights(flatHeights(cells, ground));
        cache.setPendingOffsets(noOffsets(cells));
        cache.processPending();
        context.chunkSize = glm::ivec2(128);
        context.provider = &provider;
        context.settings = &settings;
        context.heightResolution = scale;
        context.levelOfDetail2 = [this] { return levels.levelOfDetailDistance(2); };
    }

    // The chunks the layer draws after a pass from the eye towards the target.
    std::vector<Drawn> drawnAfterPass(Display::Layers::Layer& layer, glm::vec3 eye, glm::vec3 target) {
        camera.place(eye, target);
        levels.updateLevelOfDetail(camera.persp, glm::ivec3(0));
        layer.updateChunks(levels.visibleChunks, {}, levels.levelOfDetailDistances);
        std::vector<Drawn> drawn;
        for (const ChunkNode& node : layer.drawList) {
            const auto& chunk = *layer.chunks.at(node);
            if (!chunk.visible)
                continue;
            drawn.push_back({node.position, node.size, chunk.gridSize});
            if (const auto* water = dynamic_cast<const Graphics::Terrain::WaterMesh*>(chunk.mesh.get()))
                drawn.back().spans = water->edgeSpans;
        }
        return drawn;
    }

    static Util::PerformanceSettings recomputed() {
        Util::PerformanceSettings made;
        made.recompute();
        return made;
    }

    RecordingFetch fetch;
    Display::HeightCache cache;
    // As the game holds them: every distance worked out from the rows.
    Util::PerformanceSettings settings = recomputed();
    Display::LevelOfDetail levels;
    TestCamera camera;
    LayerSupport::EmptyProvider provider;
    Display::Layers::CatalogueContext context;
};

long triangles(const std::vector<Drawn>& drawn) {
    long count = 0;
    for (const Drawn& chunk : drawn)
        count += 2L * (chunk.grid.x - 1) * (chunk.grid.y - 1);
    return count;
}

bool covers(const Drawn& chunk, glm::vec2 point) {
    return point.x >= float(chunk.position.x) && point.x < float(chunk.position.x + chunk.size.x) &&
           point.y >= float(chunk.position.y) && point.y < float(chunk.position.y + chunk.size.y);
}

// Two chunks meet along an edge when they touch on one side and overlap
// along it; the coarser may then be at most twice the finer.
bool tooFarApart(const Drawn& a, const Drawn& b) {
    const glm::ivec2 aHigh = a.position + a.size, bHigh = b.position + b.size;
    const bool touchX = aHigh.x == b.position.x || bHigh.x == a.position.x;
    const bool touchY = aHigh.y == b.position.y || bHigh.y == a.position.y;
    const bool alongY = a.position.y < bHigh.y && b.position.y < aHigh.y;
    const bool alongX = a.position.x < bHigh.x && b.position.x < aHigh.x;
    const bool neighbours = (touchX && alongY) || (touchY && alongX);
    const int coarse = std::max(a.size.x, b.size.x), fine = std::min(a.size.x, b.size.x);
    return neighbours && coarse > 2 * fine;
}

TEST_F(SurfaceDetail, FromEveryHeightFewerTrianglesThanOneQuadACellAndTheViewCoveredOnce) {
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 target;
        // The most the land may draw, as a share of one quad a cell.
        double share;
        // The step under the eye's foot, in world units, of the land and the
        // ice, and of the water, which far off takes half the grid points.
        int nearStep;
        int waterNearStep;
    };
    const glm::vec3 centre(4096.0f, ground, 4096.0f);
    const Case cases[] = {
        {"play height over the middle, looking across", centre + glm::vec3(0, 400, -600), centre + glm::vec3(0, 0, 900),
         0.25, 16, 16},
        {"play height at a corner, looking over the map", {300, 500, 300}, {4000, ground, 4000}, 0.25, 16, 16},
        {"low over the ground at an edge", {4096, 60, 20}, {4096, ground, 2000}, 0.25, 16, 16},
        {"high above the middle, looking down at a slant", centre + glm::vec3(0, 3000, -3000), centre, 0.2, 32, 32},
        {"far above, the whole map in view", centre + glm::vec3(0, 20000, 0), centre, 0.1, 64, 128},
    };
    for (const char* factory : {"land", "water", "ice"}) {
        const auto layer = Display::Layers::makeCatalogue(context).at(factory)();
        for (const Case& c : cases) {
            const std::string name = std::string(factory) + ": " + c.name;
            const auto drawn = drawnAfterPass(*layer, c.eye, c.target);
            ASSERT_FALSE(drawn.empty()) << name;
            EXPECT_LT(double(triangles(drawn)), c.share * double(oneQuadPerCell)) << name << ": " << triangles(drawn);

            for (std::size_t i = 0; i < drawn.size(); ++i)
                for (std::size_t j = i + 1; j < drawn.size(); ++j)
                    EXPECT_FALSE(tooFarApart(drawn[i], drawn[j]))
                        << name << ": " << drawn[i].size.x << " at " << drawn[i].position.x << ","
                        << drawn[i].position.y << " beside " << drawn[j].size.x << " at " << drawn[j].position.x
                        << "," << drawn[j].position.y;

            // Every point of the ground in view lies in exactly one drawn chunk.
            const Kit::Frustum frustum = camera.persp.getFrustum();
            int inView = 0;
            for (int z = 8; z < cells.y * scale; z += 32)
                for (int x = 8; x < cells.x * scale; x += 32) {
                    if (!frustum.contains({float(x), ground, float(z)}))
                        continue;
                    ++inView;
                    int covering = 0;
                    for (const Drawn& chunk : drawn)
                        covering += covers(chunk, {float(x), float(z)});
                    ASSERT_EQ(covering, 1) << name << ": the ground at " << x << "," << z;
                }
            EXPECT_GT(inView, 0) << name;

            const glm::vec2 foot = glm::clamp(glm::vec2(c.eye.x, c.eye.z), glm::vec2(0.0f), glm::vec2(cells * scale - 1));
            for (const Drawn& chunk : drawn)
                if (covers(chunk, foot)) {
                    EXPECT_EQ(chunk.size.x / (chunk.grid.x - 1),
                              std::string(factory) == "water" ? c.waterNearStep : c.nearStep)
                        << name;
                }
        }
    }
}

// The border points a side of a drawn chunk keeps, in world units along it,
// between `from` and `to`.
std::set<int> keptAlong(const Drawn& chunk, int side, int from, int to) {
    const Display::Layers::SteppedChunk stepped{chunk.position, chunk.size, chunk.size.x / (chunk.grid.x - 1)};
    return KeptBorderPoints::keptAlong(stepped, side, chunk.spans[side], from, to);
}

// Where the edge tests look from: at play height over the middle and at a
// corner, high above the middle, and far above with the whole map in view.
struct Eye {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
};
const glm::vec3 middle(4096.0f, ground, 4096.0f);
const Eye eyes[] = {
    {"play height", middle + glm::vec3(0, 400, -600), middle + glm::vec3(0, 0, 900)},
    {"a corner", {300, 500, 300}, {4000, ground, 4000}},
    {"high above", middle + glm::vec3(0, 3000, -3000), middle},
    {"far above", middle + glm::vec3(0, 20000, 0), middle},
};

// Where the water's chunks meet, up to four steps apart, both keep the same
// border points along the edge, so no gap opens between them.
TEST_F(SurfaceDetail, TheWatersChunksKeepTheBorderPointsOfTheChunksBesideThem) {
    const auto water = Display::Layers::makeCatalogue(context).at("water")();
    int apart = 0;
    for (const auto& c : eyes) {
        const auto drawn = drawnAfterPass(*water, c.eye, c.target);
        int edges = 0;
        for (const Drawn& a : drawn)
            for (const Drawn& b : drawn)
                for (int across = 0; across < 2; ++across) {
                    // a's high side against b's low side.
                    const int along = 1 - across;
                    if (a.position[across] + a.size[across] != b.position[across])
                        continue;
                    const int from = std::max(a.position[along], b.position[along]);
                    const int to = std::min(a.position[along] + a.size[along], b.position[along] + b.size[along]);
                    if (from >= to)
                        continue;
                    ++edges;
                    apart += a.size.x / (a.grid.x - 1) != b.size.x / (b.grid.x - 1);
                    const int highSide = across == 0 ? 1 : 3, lowSide = across == 0 ? 0 : 2;
                    EXPECT_EQ(keptAlong(a, highSide, from, to), keptAlong(b, lowSide, from, to))
                        << c.name << ": " << a.size.x << " at " << a.position.x << "," << a.position.y << " beside "
                        << b.size.x << " at " << b.position.x << "," << b.position.y;
                }
        EXPECT_GT(edges, 0) << c.name;
    }
    // Some of them meet chunks of another step.
    EXPECT_GT(apart, 0);
}

// The ice lies on the land drawn under it: from every height it is drawn
// over the land's chunks, each at the land's step and with the land's rule
// for the points along a coarser neighbour's edge, and reads the land's
// heights at the same resolution.
TEST_F(SurfaceDetail, TheIceTakesTheLandsChunksStepsAndEdgeRule) {
    const auto land = Display::Layers::makeCatalogue(context).at("land")();
    const auto ice = Display::Layers::makeCatalogue(context).at("ice")();
    for (const auto& c : eyes) {
        const auto under = drawnAfterPass(*land, c.eye, c.target);
        const auto over = drawnAfterPass(*ice, c.eye, c.target);
        ASSERT_EQ(over.size(), under.size()) << c.name;
        for (std::size_t i = 0; i < under.size(); ++i) {
            EXPECT_EQ(over[i].position, under[i].position) << c.name << " chunk " << i;
            EXPECT_EQ(over[i].size, under[i].size) << c.name << " chunk " << i;
            EXPECT_EQ(over[i].grid, under[i].grid) << c.name << " chunk " << i;
        }
    }
    for (const auto* layer : {land.get(), ice.get()})
        for (const auto* pool : layer->getMeshPools()) {
            EXPECT_EQ(pool->heightResolution, scale) << layer->getName();
            EXPECT_TRUE(pool->matchCoarserEdges) << layer->getName();
        }
}

// Every size the surfaces are drawn at makes a grid of the same cells a side
// from one pool, but for the water's largest, which takes half as many from a
// pool of its own; finer nodes than the finest get no chunk, and a split node
// of the finest size stays drawn for the children it has none for.
TEST_F(SurfaceDetail, EachSurfaceSizeHasOneStepAndTheFinestStaysUnderItsChildren) {
    struct Case {
        int extent;
        int step;
        int grid;
    };
    const std::vector<Case> sameGrid{{2048, 64, 33}, {1024, 32, 33}, {512, 16, 33}};
    const std::vector<Case> waterGrid{{2048, 128, 17}, {1024, 32, 33}, {512, 16, 33}};
    for (const char* factory : {"land", "water", "ice"}) {
        const bool water = std::string(factory) == "water";
        const auto layer = Display::Layers::makeCatalogue(context).at(factory)();
        ASSERT_EQ(layer->getMeshPools().size(), water ? 2u : 1u) << factory;
        EXPECT_EQ(layer->finestExtent, glm::ivec2(512)) << factory;
        for (const Case& c : water ? waterGrid : sameGrid) {
            const auto* resolution = layer->findResolution(glm::ivec2(c.extent));
            ASSERT_NE(resolution, nullptr) << factory << " " << c.extent;
            EXPECT_EQ(resolution->resolution, c.step) << factory << " " << c.extent;
            EXPECT_EQ(layer->meshGridSize(glm::ivec2(c.extent), c.step), glm::ivec2(c.grid)) << factory;
            EXPECT_EQ(resolution->pool->size, glm::ivec2(c.grid)) << factory << " " << c.extent;
        }
        EXPECT_EQ(layer->findResolution(glm::ivec2(256)), nullptr) << factory;

        ChunkNode finest;
        finest.size = glm::ivec2(512);
        finest.split = true;
        ChunkNode child;
        child.size = glm::ivec2(256);
        layer->updateChunks({finest, child}, {}, {});
        ASSERT_EQ(layer->chunks.size(), 1u) << factory;
        EXPECT_TRUE(layer->chunks.begin()->second->visible) << factory;
    }
}

// A split node whose children were partly left out (too far for their size)
// is hidden, and the layer fills the missing quadrants at the child's size.
TEST_F(SurfaceDetail, QuadrantsLeftOutUnderAHiddenSplitNodeAreFilledAtTheChildsSize) {
    const auto layer = Display::Layers::makeCatalogue(context).at("land")();
    ChunkNode parent;
    parent.size = glm::ivec2(2048);
    parent.split = true;
    parent.partial = true;
    parent.distance = 2900.0f;
    ChunkNode taken;
    taken.size = glm::ivec2(1024);
    taken.distance = 2950.0f;
    layer->updateChunks({parent, taken}, {}, {});
    std::vector<std::string> drawn;
    for (const auto& [node, chunk] : layer->chunks)
        if (chunk->visible)
            drawn.push_back(std::to_string(node.size.x) + " at " + std::to_string(node.position.x) + "," +
                            std::to_string(node.position.y));
    EXPECT_EQ(drawn, (std::vector<std::string>{"1024 at 0,0", "1024 at 0,1024", "1024 at 1024,0", "1024 at 1024,1024"}));

    // A parent whose children in view were all taken has nothing to fill:
    // the ones missing lie outside the view.
    parent.partial = false;
    layer->updateChunks({parent, taken}, {}, {});
    EXPECT_EQ(layer->chunks.size(), 2u);
}

} // namespace

// A land chunk whose nearest ground lies beyond the distance where the fine
// surface detail (parallax, bump shading) has faded out is drawn with the
// distant ground's program, every other one with the full program: no ground
// the detail still shows on may lose it, and ground too far for it costs
// only what it shows. The distance checked is the eye's to the chunk's own
// ground, worked out here, not the level of detail's.
TEST_F(SurfaceDetail, ChunksBeyondTheFadedDetailTakeTheDistantGroundAndTheOthersTheFullOne) {
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 target;
        bool fullDrawn;
        bool distantDrawn;
    };
    const glm::vec3 centre(4096.0f, ground, 4096.0f);
    const Case cases[] = {
        {"close over the ground, looking across", centre + glm::vec3(0, 40, -600), centre + glm::vec3(0, 0, 900),
         true, true},
        {"play height over the middle", centre + glm::vec3(0, 400, -600), centre + glm::vec3(0, 0, 900), true, true},
        {"high above, the whole map in view", centre + glm::vec3(0, 6000, -3000), centre, false, true},
    };
    const auto land = Display::Layers::makeCatalogue(context).at("land")();
    for (const Case& c : cases) {
        drawnAfterPass(*land, c.eye, c.target);
        int full = 0, distant = 0;
        for (const ChunkNode& node : land->drawList) {
            const auto& chunk = *land->chunks.at(node);
            if (!chunk.visible)
                continue;
            const auto* mesh = dynamic_cast<const Graphics::Terrain::LandMesh*>(chunk.mesh.get());
            ASSERT_NE(mesh, nullptr) << c.name;
            const float fadeEnd = Graphics::Terrain::LandMesh::detailFadeEnd(*mesh->performanceSettings);
            const glm::vec3 low(node.position.x, ground, node.position.y);
            const glm::vec3 high(node.position.x + node.size.x, ground, node.position.y + node.size.y);
            const float nearest = glm::length(c.eye - glm::clamp(c.eye, low, high));
            const bool usesDistant = mesh->programForDistance() == mesh->distantProgram;
            // The level of detail measures to the chunk's height bounds,
            // which may reach a little nearer than the flat ground.
            if (std::abs(nearest - fadeEnd) > 16.0f) {
                EXPECT_EQ(usesDistant, nearest >= fadeEnd)
                    << c.name << ": chunk " << node.size.x << " at " << node.position.x << "," << node.position.y
                    << ", nearest ground " << nearest << ", detail gone from " << fadeEnd;
            }
            (usesDistant ? distant : full) += 1;
        }
        EXPECT_EQ(full > 0, c.fullDrawn) << c.name << ": " << full << " chunks with the full program";
        EXPECT_EQ(distant > 0, c.distantDrawn) << c.name << ": " << distant << " distant chunks";
    }
}

// Both land programs come from the start-up list, built once and shared by
// every chunk; the distant one is built without the fine detail's stages.
TEST_F(SurfaceDetail, TheDistantGroundIsItsOwnProgramFromTheStartUpListWithoutTheFineDetail) {
    const auto& list = Graphics::Shaders::precompiledPrograms();
    for (const char* fragment : {"meshes/land.frag", "meshes/land_opt.frag"})
        EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                                [&](const auto& request) { return request.fragment == fragment; }))
            << fragment;
    const auto land = Display::Layers::makeCatalogue(context).at("land")();
    drawnAfterPass(*land, glm::vec3(4096.0f, 400.0f, 3500.0f), glm::vec3(4096.0f, ground, 5000.0f));
    ASSERT_FALSE(land->drawList.empty());
    auto& shaders = Graphics::Shaders::Manager::instance();
    for (const ChunkNode& node : land->drawList) {
        const auto* mesh = dynamic_cast<const Graphics::Terrain::LandMesh*>(land->chunks.at(node)->mesh.get());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->program, shaders.getProgram("meshes/land.vert", "meshes/land.frag"));
        EXPECT_EQ(mesh->distantProgram, shaders.getProgram("meshes/land_opt.vert", "meshes/land_opt.frag"));
    }
    const auto* mesh = dynamic_cast<const Graphics::Terrain::LandMesh*>(land->chunks.begin()->second->mesh.get());
    // Uniforms only the parallax and bump stages read, and ones both read.
    for (const char* detailOnly : {"BUMP_MAPPING_ITERATIONS", "BUMP_MAPPING_NORMAL_AMOUNT"}) {
        EXPECT_TRUE(mesh->program->hasUniform(detailOnly)) << detailOnly;
        EXPECT_FALSE(mesh->distantProgram->hasUniform(detailOnly)) << detailOnly;
    }
    for (const char* shared : {"landHeight1", "biomes1", "surfaceTextures", "overlayMode", "mouseRadius"}) {
        EXPECT_TRUE(mesh->program->hasUniform(shared)) << shared;
        EXPECT_TRUE(mesh->distantProgram->hasUniform(shared)) << shared;
    }
}

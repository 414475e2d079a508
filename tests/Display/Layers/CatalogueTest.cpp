// The layer catalogue, row by row from the layers its factories build.
#include "Display/Layers/Catalogue.h"
#include "Display/Layers/Billboards.h"
#include "Display/Layers/DepthSorting/AsyncIndicesProvider.h"
#include "Display/Layers/DepthSorting/SimpleIndicesProvider.h"
#include "Display/Layers/LayerSupport.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/Biome.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Support/GLTest.h"
#include "Util/Services/Service.h"

#include <string>
#include <vector>

namespace {

using namespace LayerSupport;
using Display::Layers::ChunkRenderOrder;

// A service with nothing beyond its name. The fixture only needs objects whose addresses it can
// put in the context for depth sorting and replies.
class Stub : public Util::Services::Service {
public:
    Stub() : Service("catalogue_stub") {}
};

// What one factory is expected to build. The table fills it by position, so a field moved or added
// here must be moved or added in each row too.
struct Row {
    // The key in the catalogue, which need not match the name the layer reports: land_detail
    // builds a layer called land, and both tree factories build one called trees.
    std::string factory;
    std::string name;
    // The node size the layer shows and the mesh grid it makes for it.
    int extent;
    // Held against both the chunk's own grid size and the size of the pool it draws its mesh from,
    // so the two cannot drift apart unnoticed.
    glm::ivec2 grid;
    bool transparent;
    int transparentOrder;
    bool transitionOpacity;
    ChunkRenderOrder order;
    int depthOffset;
};

// The context holds pointers to the fixture's members and a lambda over the fixture itself. A test
// can therefore change the settings or the lava flag after its layers are made, and the layers,
// being locals of the tests, are gone before those members are.
class LayerCatalogue : public GLTest {
protected:
    LayerCatalogue() {
        context.chunkSize = glm::ivec2(128);
        context.provider = &provider;
        context.settings = &settings;
        // A fixed 300, so that the transition test can name plain numbers: the 150 and 99 it
        // expects of the land are 0.5 and 0.33 times this.
        context.levelOfDetail2 = [] { return 300.0f; };
        // Reads the member at the time of the call rather than copying it, which lets the lava
        // test turn the flow on for a layer already built.
        context.lavaFlowing = [this] { return lavaFlowing; };
        context.depthSorting = &sorting;
        context.replyService = &reply;
    }

    EmptyProvider provider;
    Util::PerformanceSettings settings;
    Stub sorting;
    Stub reply;
    bool lavaFlowing = false;
    Display::Layers::CatalogueContext context;
};

TEST_F(LayerCatalogue, EveryRowBuildsItsLayer) {
    using O = ChunkRenderOrder;
    const std::vector<Row> rows{
        {"land", "land", 2048, {33, 33}, false, 0, false, O::NearestFirst, 0},
        {"land_detail", "land", 128, {129, 129}, false, 0, false, O::NearestFirst, 0},
        // The water's largest chunks take half the grid points of the land's.
        {"water", "water", 2048, {17, 17}, true, 0, false, O::NearestFirst, 0},
        {"ice", "ice", 2048, {33, 33}, true, 0, false, O::NearestFirst, 0},
        {"lava", "lava", 2048, {129, 129}, false, 0, false, O::NearestFirst, 5},
        {"density", "density", 2048, {129, 129}, false, 0, false, O::NearestFirst, 0},
        {"trees_single_billboard", "trees", 128, {128, 128}, false, 0, true, O::FarthestFirst, 0},
        {"trees_multi_billboard", "trees", 128, {128, 128}, false, 0, true, O::FarthestFirst, 0},
        {"shrubs_single_billboard", "shrubs", 128, {128, 128}, true, 1, true, O::FarthestFirst, 0},
        {"shrubs_multi_billboard", "shrubs", 128, {128, 128}, true, 1, true, O::FarthestFirst, 0},
        {"grass", "grass", 4, {128, 128}, false, 0, true, O::NearestFirst, 0},
        {"marsh_grass", "marsh_grass", 4, {128, 128}, false, 0, true, O::NearestFirst, 0},
        {"numerical", "numerical", 2048, {128, 128}, true, 99, false, O::NearestFirst, 16},
        {"targets", "targets", 2048, {129, 129}, false, 0, false, O::NearestFirst, 1},
        {"topographic", "topographic", 2048, {129, 129}, false, 0, false, O::NearestFirst, 1},
        {"rainfall", "rainfall", 2048, {129, 129}, false, 0, false, O::NearestFirst, 1},
        {"groundwater", "groundwater", 2048, {129, 129}, false, 0, false, O::NearestFirst, 1},
    };
    const auto catalogue = Display::Layers::makeCatalogue(context);
    // The 17 rows above and the chunks view, which has eleven resolutions and a test of its own. A
    // factory added to the catalogue fails here until it is given a row.
    EXPECT_EQ(catalogue.size(), 18u);
    for (const auto& row : rows) {
        // Stops the test on a missing key, since the at() below would throw and lose the factory's
        // name.
        ASSERT_TRUE(catalogue.count(row.factory)) << row.factory;
        const auto layer = catalogue.at(row.factory)();
        EXPECT_EQ(layer->getName(), row.name) << row.factory;
        EXPECT_EQ(layer->transparent, row.transparent) << row.factory;
        EXPECT_EQ(layer->transparentOrder, row.transparentOrder) << row.factory;
        EXPECT_EQ(layer->getUseTransitionOpacity(), row.transitionOpacity) << row.factory;
        EXPECT_EQ(layer->renderOrder, row.order) << row.factory;
        // The cast gives null for another kind of provider, so this is true just for layers that
        // sort asynchronously. The table asks that of the farthest-first rows, which are the two
        // tree and two shrub layers.
        const bool async =
            dynamic_cast<const Display::Layers::DepthSorting::AsyncIndicesProvider*>(layer->getIndicesProvider());
        EXPECT_EQ(async, row.order == O::FarthestFirst) << row.factory;
        // One pool, but for the water's second of half the grid.
        ASSERT_EQ(layer->getMeshPools().size(), row.factory == "water" ? 2u : 1u) << row.factory;
        // One node of the row's size at the origin makes the layer build a single chunk, which the
        // checks below take from the front of the map.
        layer->updateChunks({node({0, 0}, row.extent, 1.0f)}, {}, {});
        ASSERT_EQ(layer->chunks.size(), 1u) << row.factory;
        const auto& chunk = *layer->chunks.begin()->second;
        EXPECT_EQ(chunk.gridSize, row.grid) << row.factory;
        // For the water this shows which of its two pools was picked: at 2048 it must be the one
        // of 17 by 17 points.
        EXPECT_EQ(chunk.pool->size, row.grid) << row.factory;
        EXPECT_EQ(chunk.depthOffset, row.depthOffset) << row.factory;
    }
}

TEST_F(LayerCatalogue, TransitionsOfLandAndBillboards) {
    const auto catalogue = Display::Layers::makeCatalogue(context);
    // Builds a fresh layer for each call and returns the transition of its first resolution. The
    // return is by value, so the numbers outlive the layer, which is dropped at the end of the
    // statement.
    const auto t0 = [&](const std::string& factory) {
        return catalogue.at(factory)()->resolutions.begin()->second.transition;
    };
    EXPECT_EQ(t0("land")[2], 150.0f);
    EXPECT_FLOAT_EQ(t0("land")[3], 99.0f);
    const auto& trees = settings.biomeTreeBillboardBoundary;
    EXPECT_EQ(t0("trees_single_billboard"), (std::array<float, 4>{trees.start, trees.length, 0.0f, 0.0f}));
    const auto& shrubs = settings.biomeShrubBillboardBoundary;
    // Shrubs and trees both start with the boundary's start and length, but differ in the last two
    // numbers: -1 and 1 here, 0 and 0 for the trees.
    EXPECT_EQ(t0("shrubs_multi_billboard"), (std::array<float, 4>{shrubs.start, shrubs.length, -1.0f, 1.0f}));
}

// The ground fades its fine detail and brings the forests' canopy in where
// the tree cards end, by the settings the display hands the catalogue: the
// View distance row moves both, however far the row goes after the layers
// are made.
TEST_F(LayerCatalogue, TheLandFadesItsDetailWhereTheTreeCardsOfTheSameSettingsEnd) {
    const auto catalogue = Display::Layers::makeCatalogue(context);
    const std::vector<std::pair<std::string, int>> lands{{"land", 2048}, {"land_detail", 128}};
    for (const auto& [factory, extent] : lands) {
        const auto land = catalogue.at(factory)();
        land->updateChunks({node({0, 0}, extent, 1.0f)}, {}, {});
        ASSERT_EQ(land->chunks.size(), 1u) << factory;
        // Looked up once, before the settings change, so the loop below asks the same mesh about
        // both settings and a value copied when the mesh was made would fail.
        const auto* mesh =
            dynamic_cast<const Graphics::Terrain::LandMesh*>(land->chunks.begin()->second->mesh.get());
        ASSERT_NE(mesh, nullptr) << factory;
        for (const float row : {0.1f, 0.9f}) {
            settings.singleConfig = row;
            // Setting the field alone leaves the boundaries as they were; they are derived from it
            // here, so this must come before the cards' boundary is read.
            settings.recompute();
            const auto& cards = settings.biomeTreeBillboardBoundary;
            // The fade must start at the far edge of the boundary band: a centre of 1000 and a
            // length of 200 would give 1100.
            EXPECT_FLOAT_EQ(Graphics::Terrain::LandMesh::detailFadeStart(*mesh->performanceSettings),
                            cards.centre + cards.length / 2.0f)
                << factory << " at " << row;
        }
    }
}

TEST_F(LayerCatalogue, TheChunksViewHasElevenResolutions) {
    const auto layer = Display::Layers::makeCatalogue(context).at("chunks")();
    ASSERT_EQ(layer->resolutions.size(), 11u);
    // Extents double from 4 to 4096. From 16 to 2048 the points lie 16 units apart, so 128 takes
    // 128 / 16 + 1 = 9. Smaller extents keep the least grid of 2, and 4096 stays at 129 where the
    // same spacing would need 257.
    const std::vector<std::pair<int, glm::ivec2>> extentAndGrid{
        {4, {2, 2}},      {8, {2, 2}},      {16, {2, 2}},     {32, {3, 3}},     {64, {5, 5}},      {128, {9, 9}},
        {256, {17, 17}}, {512, {33, 33}}, {1024, {65, 65}}, {2048, {129, 129}}, {4096, {129, 129}}};
    for (std::size_t i = 0; i < extentAndGrid.size(); ++i) {
        const auto& resolution = layer->resolutions.at(int(i));
        EXPECT_EQ(resolution.extent, glm::ivec2(extentAndGrid[i].first)) << i;
        EXPECT_EQ(resolution.pool->size, extentAndGrid[i].second) << i;
        // The layer works out the grid from the extent and resolution apart from the pool, and a
        // chunk fits its pool only if both agree.
        EXPECT_EQ(layer->meshGridSize(resolution.extent, resolution.resolution), resolution.pool->size) << i;
    }
}

TEST_F(LayerCatalogue, LavaDrawsNothingAndIsReadyWhileNoLavaFlows) {
    const auto layer = Display::Layers::makeCatalogue(context).at("lava")();
    layer->updateChunks({node({0, 0}, 2048, 1.0f)}, {}, {});
    // The chunk was asked for just above and nothing waited for it, so the layer counts as ready
    // because no lava flows.
    EXPECT_TRUE(layer->allChunksReady());
    lavaFlowing = true;
    EXPECT_NE(layer->getVisibilityController(), nullptr);
    EXPECT_TRUE(layer->getVisibilityController()->isVisible());
}

TEST_F(LayerCatalogue, GrassTakesItsFadeOutFromTheSettingsBeforeEachDraw) {
    const auto catalogue = Display::Layers::makeCatalogue(context);
    const Graphics::Lighting lighting;
    for (const char* name : {"grass", "marsh_grass"}) {
        const auto layer = catalogue.at(name)();
        layer->updateChunks({node({0, 0}, 4, 1.0f)}, {}, {});
        auto& chunk = *layer->chunks.begin()->second;
        // Changed after the chunk exists, so the values can reach its mesh only through
        // prepareChunk, which puts the start in the third slot of the transition and the length in
        // the fourth.
        settings.grassBoundary.start = 70.0f;
        settings.grassBoundary.length = 9.0f;
        layer->prepareChunk(chunk, lighting);
        EXPECT_EQ(chunk.mesh->transition[2], 70.0f) << name;
        EXPECT_EQ(chunk.mesh->transition[3], 9.0f) << name;
    }
}

// Every tree and shrub billboard layer has its chunks thin the far plants
// before each draw.
TEST_F(LayerCatalogue, BillboardLayersThinTheirFarPlants) {
    const auto catalogue = Display::Layers::makeCatalogue(context);
    const Graphics::Lighting lighting;
    using Display::Layers::Billboards;
    using Graphics::Terrain::Biomes::Biome;
    for (const char* name :
         {"trees_single_billboard", "trees_multi_billboard", "shrubs_single_billboard", "shrubs_multi_billboard"}) {
        SCOPED_TRACE(name);
        // Thinning belongs to the billboard layers, so the factory's result is narrowed to that
        // type; a null here means the factory built some other kind of layer.
        const auto layer = std::dynamic_pointer_cast<Billboards>(catalogue.at(name)());
        ASSERT_NE(layer, nullptr);
        layer->updateChunks({node({0, 0}, 128, 1.0f)}, {}, {});
        auto& chunk = *layer->chunks.begin()->second;
        auto* plants = dynamic_cast<Biome*>(chunk.mesh.get());
        ASSERT_NE(plants, nullptr);
        layer->prepareChunk(chunk, lighting);
        EXPECT_EQ(plants->thinning, Billboards::distantThinning);
        // Without this the equality above would also hold if both sides were left at zero, with no
        // plant thinned.
        EXPECT_GT(plants->thinning.from, 0.0f);
    }
}

} // namespace

/*
 * Builds the display's layers by name: makeCatalogue fills a table of closures, and running one
 * makes a new layer, hands it its pools and sets its resolutions and flags. Each closure holds its
 * own copy of the context, so plain values are fixed when the table is made, while the objects
 * behind its pointers and the functions it carries can still change what a later call builds. A
 * layer owns its pools and the resolutions only point to them, so pools are added before the
 * resolutions that use them.
 */
#include "Display/Layers/Catalogue.h"

#include "Display/Layers/Billboards.h"
#include "Display/Layers/DepthSorting/AsyncIndicesProvider.h"
#include "Display/Layers/Grass.h"
#include "Display/Layers/Ice.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Layers/Lava.h"
#include "Display/Layers/Water.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/GrassMeshPool.h"
#include "Graphics/Terrain/Biomes/MarshGrassMeshPool.h"
#include "Graphics/Terrain/Biomes/ShrubsMeshPool.h"
#include "Graphics/Terrain/DensityMeshPool.h"
#include "Graphics/Terrain/IceMeshPool.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LavaMeshPool.h"
#include "Graphics/Terrain/NumericalMeshPool.h"
#include "Graphics/Terrain/ShaderMeshPool.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Scale.h"

namespace Display::Layers {

namespace {

using Graphics::Textures::TextureSet;
using Graphics::Terrain::DataTextureRequest;
using Graphics::Terrain::MeshPool;

// Applies to each surface, billboard and lava pool separately: the water, with its two pools, asks
// for 64 in all.
constexpr int madeAhead = 32;
// Grass chunks are a thirty-second of a chunk a side. At a chunk size of 128 that is 4 units, and
// 32 x 32 = 1024 of them cover one full chunk, so their pools start with more meshes.
constexpr int grassMadeAhead = 200;

// The index serves twice, as the resolution's index and as its depth offset; a caller that wants
// another offset overwrites it afterwards, as surfaceResolutions does. The pool is borrowed and
// has to live as long as the resolution is used.
Resolution makeResolution(int index, int scale, glm::ivec2 extent, const TextureSet& textures, MeshPool* pool) {
    Resolution made;
    made.index = index;
    made.resolution = scale;
    made.extent = extent;
    made.textureSet = textures;
    made.pool = pool;
    made.depthOffset = index;
    return made;
}

// Gives the layer the pool and returns a plain pointer of the concrete pool type, so that callers
// can still set fields such as heightResolution.
template <typename Pool>
Pool* withPool(Layer& layer, std::unique_ptr<Pool> pool, int ahead) {
    Pool* kept = pool.get();
    // Zero makes nothing ahead; the overlay, chunks, density and numerical layers pass it.
    if (ahead > 0)
        kept->preallocate(ahead);
    layer.addMeshPool(std::move(pool));
    return kept;
}

// One resolution of 16-cell steps over 16-chunk squares.
void coarseResolution(Layer& layer, int index, const TextureSet& textures, MeshPool* pool) {
    // A grid of chunkSize + 1 points fits this: at 128, the 128 cells at a step of 16 span 2048
    // units, which is also 128 x 16.
    layer.setResolutions({makeResolution(index, 16, layer.chunkSize * 16, textures, pool)});
}

// The land's or the water's resolutions, one per size in surfaceCodes, all
// taking their meshes from one pool. Split nodes are hidden under their
// children, and a quadrant whose child was not chosen is filled at the
// child's size, so every place is drawn once, at one step.
std::vector<Resolution> surfaceResolutions(const CatalogueContext& context, int index, const TextureSet& textures,
                                           MeshPool* pool) {
    // The cell count is the same for every size, so the step follows from the extent: a chunk size
    // of 128 gives 32 cells, hence a step of 64 for an extent of 2048 and of 16 for one of 512.
    // The chunk size must be at least surfaceCellsPerChunkSize, or the whole-number division gives
    // zero cells to divide by.
    const int cells = context.chunkSize.x / surfaceCellsPerChunkSize;
    std::vector<Resolution> list;
    for (const int code : surfaceCodes) {
        const glm::ivec2 extent = Util::Scale::multiply(context.chunkSize, code);
        list.push_back(makeResolution(index++, extent.x / cells, extent, textures, pool));
        // The index goes up with each size, but all sizes share the first one's depth offset, so
        // none is biased in depth against its neighbours.
        list.back().depthOffset = list.front().depthOffset;
    }
    return list;
}

// One point more than there are cells, since both edges carry points: 128 / 4 + 1 = 33. The x size
// serves both axes, so the grid is square.
glm::ivec2 surfacePoolSize(const CatalogueContext& context) {
    return glm::ivec2(context.chunkSize.x / surfaceCellsPerChunkSize + 1);
}

// A surface pool of meshes of `grid` points a side.
template <typename Pool, typename... More>
Pool* surfacePoolOf(const CatalogueContext& context, Layer& layer, glm::ivec2 grid, More... more) {
    auto* pool = withPool(layer, std::make_unique<Pool>(grid, context.provider, more...), madeAhead);
    pool->heightResolution = context.heightResolution;
    pool->matchCoarserEdges = true;
    layer.fillsUncoveredQuadrants = true;
    return pool;
}

// Extra arguments reach the pool's constructor after the grid and the provider: the land passes
// its settings this way, the water and the ice pass none.
template <typename Pool, typename... More>
Pool* surfacePool(const CatalogueContext& context, Layer& layer, More... more) {
    return surfacePoolOf<Pool>(context, layer, surfacePoolSize(context), more...);
}

// The water's resolutions: the land's, but the chunks from waterCoarseCode
// up take half the grid points a side, from a pool of their own.
std::vector<Resolution> waterResolutions(const CatalogueContext& context, Layer& layer) {
    auto* fine = surfacePool<Graphics::Terrain::WaterMeshPool>(context, layer);
    // Halves the cells rather than the points: 33 points are 32 cells, halved to 16, which need 17
    // points.
    const glm::ivec2 halfGrid = (surfacePoolSize(context) - 1) / 2 + 1;
    auto* coarse = surfacePoolOf<Graphics::Terrain::WaterMeshPool>(context, layer, halfGrid);
    std::vector<Resolution> list = surfaceResolutions(context, 0, context.nothing1024, fine);
    for (Resolution& resolution : list)
        if (resolution.extent.x >= Util::Scale::multiply(context.chunkSize, waterCoarseCode).x) {
            // Step and pool must change together for the mesh to span the same extent: 32 cells at
            // a step of 64 and 16 cells at a step of 128 both cover 2048 units. With the present
            // codes only the coarsest size is changed.
            resolution.resolution *= 2;
            resolution.pool = coarse;
        }
    return list;
}

std::shared_ptr<Layer> land(const CatalogueContext& context, bool detailed) {
    auto layer = std::make_shared<LandLayer>("land", context.chunkSize, context.provider);
    layer->mapCells = context.mapCells;
    layer->treesShown = context.treesShown;
    // Read once for each layer built, so a later change of the switch distance does not reach this
    // layer's transitions. Without the function the distance counts as 0.
    const float lod2 = context.levelOfDetail2 ? context.levelOfDetail2() : 0.0f;
    std::vector<Resolution> list;
    // The ground hands over to the canopy where the cards of these settings end.
    const Util::PerformanceSettings* settings = context.settings;
    // The detailed land has a single resolution, a step of 1 over one chunk, with chunkSize + 1
    // points a side; the other kind takes all the sizes in surfaceCodes from one shared pool.
    if (detailed) {
        auto* pool = withPool(*layer, std::make_unique<Graphics::Terrain::LandMeshPool>(context.chunkSize + 1, context.provider, settings), madeAhead);
        list.push_back(makeResolution(0, 1, context.chunkSize, context.grass, pool));
    } else {
        list = surfaceResolutions(context, 0, context.grass, surfacePool<Graphics::Terrain::LandMeshPool>(context, *layer, settings));
    }
    for (Resolution& resolution : list) {
        // The first two values stand where billboardResolution puts a boundary's start and length;
        // the largest float puts that start beyond any distance. The last two follow the switch
        // distance: 100 gives 50 and 33.
        resolution.transition = {std::numeric_limits<float>::max(), 1.0f, 0.5f * lod2, 0.33f * lod2};
        resolution.useTransition = true;
    }
    layer->setResolutions(list);
    // Neither kind draws a chunk under another of its own, so neither fades.
    layer->setUseTransitionOpacity(false);
    return layer;
}

std::shared_ptr<Layer> billboards(const CatalogueContext& context, bool trees, bool multi) {
    auto layer = std::make_shared<Billboards>(trees ? "trees" : "shrubs", context.chunkSize, context.provider);
    MeshPool* pool = nullptr;
    if (trees)
        pool = withPool(*layer, std::make_unique<Graphics::Terrain::Biomes::ForestMeshPool>(context.chunkSize, context.provider, multi), madeAhead);
    else
        pool = withPool(*layer, std::make_unique<Graphics::Terrain::Biomes::ShrubsMeshPool>(context.chunkSize, context.provider, multi), madeAhead);
    // Reads the boundary from context.settings, which must therefore be set for billboard layers.
    layer->setResolutions({billboardResolution(context, trees, pool)});
    // Tree cards are opaque cut-outs, drawn with the land (see
    // Manager::drawOpaquePass); shrub cards blend.
    layer->transparent = !trees;
    layer->transparentOrder = trees ? 0 : 1;
    layer->edgeVertices = 0;
    layer->setUseTransitionOpacity(true);
    // Also right for the trees: Billboards::drawChunks turns the sorted list round for cut-outs
    // and restores it afterwards, so setting nearest first here would have them drawn the wrong
    // way round.
    layer->renderOrder = ChunkRenderOrder::FarthestFirst;
    layer->cutOuts = trees;
    // Both services are needed, one to sort and one to receive the answers; with either left out
    // the layer gets no provider.
    if (context.depthSorting && context.replyService)
        layer->setIndicesProvider(
            std::make_unique<DepthSorting::AsyncIndicesProvider>(*context.depthSorting, *context.replyService));
    // The single and multi billboard layers of a kind get the same coordinator, which the layer
    // does not own.
    layer->drawCoordinator = trees ? context.treeCoordinator : context.shrubCoordinator;
    return layer;
}

// Dereferences context.settings, so it must be set before a grass factory runs.
std::shared_ptr<Layer> grass(const CatalogueContext& context, bool marsh) {
    auto layer = std::make_shared<Grass>(marsh ? "marsh_grass" : "grass", context.chunkSize, context.provider,
                                         *context.settings);
    MeshPool* pool = nullptr;
    if (marsh)
        pool = withPool(*layer, std::make_unique<Graphics::Terrain::Biomes::MarshGrassMeshPool>(context.chunkSize, -32, context.provider), grassMadeAhead);
    else
        pool = withPool(*layer, std::make_unique<Graphics::Terrain::Biomes::GrassMeshPool>(context.chunkSize, -32, context.provider), grassMadeAhead);
    // The extent is a whole-number division, so a chunk size under 32 would give chunks of no
    // size.
    layer->setResolutions({makeResolution(0, -32, context.chunkSize / 32, context.nothing1024, pool)});
    layer->edgeVertices = 0;
    layer->setUseTransitionOpacity(true);
    layer->marshGrass = marsh;
    layer->setGrassData(context.grassData);
    return layer;
}

// Covers the map with one coarse resolution drawn by a fragment shader from the meshes/shader_mesh
// folder. The requests keep the order given here, so a shader that reads several rows depends on
// the order in the caller's list.
std::shared_ptr<Layer> overlay(const CatalogueContext& context, const std::string& name,
                               std::vector<DataTextureRequest> requests, const std::string& shader,
                               Graphics::Terrain::ShaderMesh::UniformSetter setter, int heightMode) {
    auto layer = std::make_shared<Layer>(name, context.chunkSize, context.provider);
    auto* pool = withPool(*layer, std::make_unique<Graphics::Terrain::ShaderMeshPool>(
        glm::ivec2(context.chunkSize.x + 1), std::move(requests), "meshes/shader_mesh/" + shader, std::move(setter), heightMode), 0);
    coarseResolution(*layer, 1, context.empty, pool);
    return layer;
}

DataTextureRequest row(const std::string& layerName, int index) {
    DataTextureRequest request;
    request.layerName = layerName;
    request.textureIndex = index;
    return request;
}

// The debug view colouring every chunk by its size.
std::shared_ptr<Layer> chunks(const CatalogueContext& context) {
    // Ordered by size code, smallest first; the position in the table becomes the resolution's
    // index and depth offset. The loop below counts the rows by hand and treats the first two and
    // the last specially, so adding or moving a row means changing those tests too.
    static const struct {
        int scale;
        int resolution;
        const char* colour;
    } rows[] = {{-32, 4, "blue.png"},  {-16, 8, "teal.png"},  {-8, 16, "purple.png"}, {-4, 16, "yellow.png"},
                {-2, 16, "white.png"}, {1, 16, "orange.png"}, {2, 16, "green.png"},   {4, 16, "red.png"},
                {8, 16, "blue.png"},   {16, 16, "teal.png"},  {32, 32, "purple.png"}};
    auto layer = std::make_shared<Layer>("chunks", context.chunkSize, context.provider);
    std::vector<Resolution> list;
    for (int i = 0; i < 11; ++i) {
        const auto& r = rows[i];
        const int n = Util::Scale::convert(glm::ivec2(context.chunkSize.x), r.scale, 16).x;
        // The count n is worked out for 16, the step of the eight middle rows. The first two rows
        // have finer steps and take the two points of a single cell; the last, with a step of 32,
        // takes chunkSize + 1.
        glm::ivec2 size = i < 2 ? glm::ivec2(2) : glm::ivec2(n + 1);
        if (i == 10)
            size = context.chunkSize + 1;
        auto* pool = withPool(*layer, std::make_unique<Graphics::Terrain::ShaderMeshPool>(
            size, std::vector<DataTextureRequest>{}, "meshes/shader_mesh/texture.frag", context.highlight, 0), 0);
        const TextureSet colour = context.swatch ? context.swatch(r.colour) : context.empty;
        list.push_back(makeResolution(i, r.resolution, Util::Scale::multiply(context.chunkSize, r.scale), colour, pool));
    }
    layer->setResolutions(list);
    layer->setUseTransitionOpacity(true);
    return layer;
}

} // namespace

// Copies the boundary's values, so a resolution made earlier does not follow later changes to the
// settings; calling this again gives one that does.
Resolution billboardResolution(const CatalogueContext& context, bool trees, MeshPool* pool) {
    auto resolution = makeResolution(0, 1, context.chunkSize, context.empty, pool);
    const auto& boundary = trees ? context.settings->biomeTreeBillboardBoundary
                                 : context.settings->biomeShrubBillboardBoundary;
    resolution.transition = trees ? std::array<float, 4>{boundary.start, boundary.length, 0.0f, 0.0f}
                                   : std::array<float, 4>{boundary.start, boundary.length, -1.0f, 1.0f};
    resolution.useTransition = true;
    return resolution;
}

std::map<std::string, LayerFactory> makeCatalogue(const CatalogueContext& c) {
    using namespace Graphics::Terrain;
    namespace Layout = Simulation::Data::Layers::Layout;
    std::map<std::string, LayerFactory> table;
    table["land_detail"] = [c] { return land(c, true); };
    table["land"] = [c] { return land(c, false); };
    table["chunks"] = [c] { return chunks(c); };
    table["water"] = [c] {
        // Chunks over dry land only are left out (see Water).
        auto layer = std::make_shared<Water>("water", c.chunkSize, c.provider);
        // Adds both water pools to the layer on the way, so the layer has to exist first.
        layer->setResolutions(waterResolutions(c, *layer));
        layer->transparent = true;
        // Each place is drawn once: a fading parent under its children would
        // blend the water twice.
        layer->setUseTransitionOpacity(false);
        return std::shared_ptr<Layer>(layer);
    };
    table["ice"] = [c] {
        // Over the land's chunks at the land's steps, so that the ice lies on
        // the ground drawn under it at every distance; drawn once a place,
        // as the water is, since it blends.
        auto layer = std::make_shared<Ice>("ice", c.chunkSize, c.provider);
        layer->setActivation(c.iceActivation);
        // The inner call adds the pool and sets the layer's quadrant filling before the
        // resolutions are made from it.
        layer->setResolutions(surfaceResolutions(c, 0, c.nothing1024, surfacePool<IceMeshPool>(c, *layer)));
        layer->transparent = true;
        layer->setUseTransitionOpacity(false);
        return std::shared_ptr<Layer>(layer);
    };
    table["lava"] = [c] {
        // Chunks without lava are left out (see Lava).
        auto layer = std::make_shared<Lava>("lava", c.chunkSize, c.provider);
        auto* pool = withPool(*layer, std::make_unique<LavaMeshPool>(c.chunkSize + 1), madeAhead);
        coarseResolution(*layer, 5, c.nothing1024, pool);
        // Without the function the layer gets no visibility controller.
        if (c.lavaFlowing)
            layer->setVisibilityController(std::make_unique<VisibilityController>(c.lavaFlowing));
        return std::shared_ptr<Layer>(layer);
    };
    table["density"] = [c] {
        auto layer = std::make_shared<Layer>("density", c.chunkSize, c.provider);
        auto* pool = withPool(*layer, std::make_unique<DensityMeshPool>(c.chunkSize + 1, "water", 0, 0, 1.0f), 0);
        coarseResolution(*layer, 0, c.nothing1024, pool);
        return layer;
    };
    // Fills four entries, trees and shrubs with either suffix. The flag is captured by value,
    // since each closure outlives its turn of the loop.
    for (const bool multi : {false, true}) {
        const std::string views = multi ? "_multi_billboard" : "_single_billboard";
        table["trees" + views] = [c, multi] { return billboards(c, true, multi); };
        table["shrubs" + views] = [c, multi] { return billboards(c, false, multi); };
    }
    table["grass"] = [c] { return grass(c, false); };
    table["marsh_grass"] = [c] { return grass(c, true); };
    table["numerical"] = [c] {
        auto layer = std::make_shared<Layer>("numerical", c.chunkSize, c.provider);
        auto* pool = withPool(*layer, std::make_unique<NumericalMeshPool>(c.chunkSize, c.provider, "ice", 2, 0), 0);
        // The index 16 also becomes the depth offset.
        coarseResolution(*layer, 16, c.empty, pool);
        layer->transparent = true;
        layer->transparentOrder = 99;
        layer->edgeVertices = 0;
        return layer;
    };
    table["targets"] = [c] { return overlay(c, "targets", {}, "highlight_area.frag", c.highlight, 0); };
    table["topographic"] = [c] { return overlay(c, "topographic", {}, "topo.frag", c.highlight, 0); };
    table["rainfall"] = [c] {
        // The eight patterns the player paints, four to a row, before the
        // rainfall in force.
        return overlay(c, "rainfall",
                       {row("rainfall", 0), row("rainfall", 1), row("rainfall", Layout::Rainfall::totalRainfall.row)},
                       "rainfall.frag", {}, 1);
    };
    table["groundwater"] = [c] {
        return overlay(c, "groundwater", {row("water", Layout::Water::groundWater.row)}, "groundwater.frag", {}, 1);
    };
    return table;
}

} // namespace Display::Layers

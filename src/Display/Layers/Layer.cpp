/*
 * Turns the visible nodes handed over for a frame into chunks, a draw list and finally GL draws.
 * updateChunks reuses or makes a chunk for each node that has an enabled resolution, decides which
 * are hidden, drops the chunks no longer wanted and sorts the list. Later in the frame draw
 * fetches data textures and draws the list between one chunk's begin and end, unless
 * addCellListMeshes has already done the fetching. The chunk map owns the chunks and the draw list
 * holds only their nodes, so the two must change together: a listed node is looked up again each
 * time it is used.
 */
#include "Display/Layers/Layer.h"

#include "Display/Layers/DepthSorting/SimpleIndicesProvider.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

namespace Display::Layers {

// The simple indices provider is a default, so that drawChunks has one to call without a null
// test; a replacement given to setIndicesProvider must therefore not be null.
Layer::Layer(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider)
    : name(std::move(name)), provider(provider), chunkSize(chunkSize),
      indicesProvider(std::make_unique<DepthSorting::SimpleIndicesProvider>()) {}

// Members are destroyed in reverse order of declaration, and the pools are declared after the
// chunk map. Without this call the pools would go first, while chunks still held meshes borrowed
// from them.
Layer::~Layer() { clearChunks(); }

Util::DebugInfo Layer::debugInfo() const {
    return Util::DebugInfo::group(name, {Util::DebugInfo::value("Visible", visible)});
}

// Resolutions refer to pools by raw pointer, so a pool stays in this list for as long as the layer
// lives.
void Layer::addMeshPool(std::unique_ptr<Graphics::Terrain::MeshPool> pool) { meshPools.push_back(std::move(pool)); }

std::vector<Graphics::Terrain::MeshPool*> Layer::getMeshPools() const {
    std::vector<Graphics::Terrain::MeshPool*> pools;
    for (const auto& pool : meshPools)
        pools.push_back(pool.get());
    return pools;
}

void Layer::setResolutions(const std::vector<Resolution>& list) {
    // Starts at the largest value so that the first smaller extent replaces it. An empty list
    // leaves it there. Widths alone are compared below.
    finestExtent = glm::ivec2(std::numeric_limits<int>::max());
    resolutions.clear();
    for (const Resolution& resolution : list) {
        // emplace keeps the first resolution given for an index; a later one with the same index
        // does not replace it.
        resolutions.emplace(resolution.index, resolution);
        if (resolution.extent.x < finestExtent.x)
            finestExtent = resolution.extent;
    }
    // Chunks already made took their transition from the old list, so they are given the new one
    // here.
    for (const auto& [node, chunk] : chunks)
        if (const Resolution* found = findResolution(node.size)) {
            const auto& t = found->transition;
            chunk->mesh->setTransition(t[0], t[1], t[2], t[3]);
        }
}

void Layer::setVisibilityController(std::unique_ptr<VisibilityController> controller) {
    visibilityController = std::move(controller);
}

void Layer::setIndicesProvider(std::unique_ptr<DepthSorting::IndicesProvider> value) {
    indicesProvider = std::move(value);
}

void Layer::setVisible(bool value) {
    visible = value;
    if (!value)
        clearChunks();
}

void Layer::setUseTransitionOpacity(bool value) {
    // Kept for chunks made later, which createChunk sets from it; the loop brings the existing
    // ones into line. It also changes which split nodes isHidden hides at the next update.
    useTransitionOpacity = value;
    for (const auto& [node, chunk] : chunks)
        chunk->mesh->transitionEnabled = value;
}

void Layer::clearChunks() {
    // Both go together, or the draw list would name nodes that have no chunk.
    chunks.clear();
    drawList.clear();
}

const Resolution* Layer::findResolution(glm::ivec2 extent) const {
    // Both sides of the extent must match exactly. The map is ordered by index, so of two
    // resolutions with the same extent the lower index wins.
    for (const auto& [index, resolution] : resolutions)
        if (resolution.extent == extent)
            return &resolution;
    return nullptr;
}

glm::ivec2 Layer::meshGridSize(glm::ivec2 nodeSize, std::int32_t resolution) const {
    return Util::Scale::divide(nodeSize, resolution) + glm::ivec2(edgeVertices == 1 ? 1 : 0);
}

Chunk* Layer::findChunk(const ChunkNode& node) const {
    const auto found = chunks.find(node);
    return found == chunks.end() ? nullptr : found->second.get();
}

void Layer::updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>&, const DistanceTable&) {
    // Mark and sweep: every mesh is unmarked, takeNode marks those still wanted, and the erase
    // below destroys the rest. Erasing only after all nodes are taken lets a chunk that stays in
    // view keep its mesh.
    for (const auto& [node, chunk] : chunks)
        chunk->mesh->setKept(false);
    drawList.clear();
    drawList.reserve(visibleChunks.size());
    for (const ChunkNode& node : visibleChunks) {
        const Chunk* chunk = takeNode(node);
        if (chunk && !chunk->visible && node.partial && fillsUncoveredQuadrants)
            fillUncoveredQuadrants(visibleChunks, node);
    }
    std::erase_if(chunks, [](const auto& item) { return !item.second->mesh->isKept(); });
    // Sorted last, since filling quadrants appends to the list as well.
    sortDrawList();
}

Chunk* Layer::takeNode(const ChunkNode& node) {
    Chunk* chunk = findChunk(node);
    if (!chunk)
        chunk = createChunk(node);
    // No enabled resolution has this node's size, so it is left out of the draw list and the
    // caller gets null.
    if (!chunk)
        return nullptr;
    // Hidden chunks are listed and kept too; only their visible flag tells them apart.
    drawList.push_back(node);
    chunk->mesh->setKept(true);
    chunk->distance = node.distance;
    chunk->mesh->setDetail(node.distance);
    chunk->visible = !isHidden(node, *chunk);
    return chunk;
}

// Only a node hidden because it is split comes here; a quadrant the set has
// no node for gets one of the child's size at the parent's distance. A
// quadrant outside the view gets one too (the set does not say which were
// left out for which reason); it costs one coarse chunk the GPU clips away.
void Layer::fillUncoveredQuadrants(const ChunkSet& visibleChunks, const ChunkNode& node) {
    // A finest node has no smaller size to fill with, and with transition opacity split nodes are
    // not hidden for their children, so no hole opens.
    if (node.size == finestExtent || useTransitionOpacity)
        return;
    // A node at (256, 0) of size 128 gives quadrants of size 64 at (256, 0), (320, 0), (256, 64)
    // and (320, 64).
    const glm::ivec2 half = node.size / 2;
    for (const glm::ivec2 offset : {glm::ivec2(0, 0), glm::ivec2(half.x, 0), glm::ivec2(0, half.y), half}) {
        ChunkNode quadrant;
        quadrant.position = node.position + offset;
        quadrant.size = half;
        if (visibleChunks.count(quadrant) != 0)
            continue;
        quadrant.distance = node.distance;
        quadrant.parentPosition = node.position;
        takeNode(quadrant);
    }
}

bool Layer::isHidden(const ChunkNode& node, const Chunk& chunk) const {
    const Resolution* resolution = findResolution(node.size);
    // The comparison is strict: with a first transition value of 500, a node at distance 500 is
    // still shown and one at 501 is hidden.
    const bool tooFar = resolution && resolution->transition[0] < node.distance;
    // A split node under children the layer also shows: layers without
    // transition opacity draw only the children, unless the node is as fine
    // as the layer goes and no child of it has a chunk.
    const bool coveredByChildren = !useTransitionOpacity && node.split && node.size != finestExtent;
    return coveredByChildren || !isChunkVisible(chunk) || tooFar;
}

Chunk* Layer::createChunk(const ChunkNode& node) {
    const Resolution* resolution = findResolution(node.size);
    if (!resolution || !resolution->enabled)
        return nullptr;
    auto chunk = std::make_unique<Chunk>(node, meshGridSize(node.size, resolution->resolution),
                                         resolution->resolution, provider, resolution->pool,
                                         resolution->depthOffset);
    auto& mesh = *chunk->mesh;
    mesh.setTextureSet(resolution->textureSet);
    mesh.drawCoordinator = drawCoordinator;
    if (resolution->useTransition) {
        const auto& t = resolution->transition;
        mesh.setTransition(t[0], t[1], t[2], t[3]);
    }
    // Taken before the chunk moves into the map. The move hands over only the pointer, so this and
    // the mesh reference above stay valid afterwards.
    Chunk* made = chunk.get();
    chunks[node] = std::move(chunk);
    mesh.transitionEnabled = useTransitionOpacity;
    return made;
}

void Layer::sortDrawList() {
    // Strict comparisons, as std::sort requires. The sort is not stable, so nodes that compare
    // equal may come out in any order.
    const auto byDistance = [](const ChunkNode& a, const ChunkNode& b) { return a.distance < b.distance; };
    switch (renderOrder) {
    case ChunkRenderOrder::NearestFirst: std::sort(drawList.begin(), drawList.end(), byDistance); break;
    case ChunkRenderOrder::FarthestFirst:
        std::sort(drawList.begin(), drawList.end(), [&](const auto& a, const auto& b) { return byDistance(b, a); });
        break;
    case ChunkRenderOrder::CoarsestFirst:
        std::sort(drawList.begin(), drawList.end(), [](const auto& a, const auto& b) { return a.size.x > b.size.x; });
        break;
    case ChunkRenderOrder::FinestFirst:
        std::sort(drawList.begin(), drawList.end(), [](const auto& a, const auto& b) { return a.size.x < b.size.x; });
        break;
    default: DH_ASSERT(false, "Unknown chunk render order");
    }
}

bool Layer::shown() const { return visible && (!visibilityController || visibilityController->isVisible()); }

bool Layer::allChunksReady() const {
    if (!shown())
        return true;
    // Hidden chunks hold nothing up, and a layer without chunks is ready.
    return std::all_of(chunks.begin(), chunks.end(),
                       [](const auto& item) { return !item.second->visible || item.second->mesh->isReady(); });
}

void Layer::setChunkIndices(const ChunkNode& node, std::vector<std::uint16_t> indices) {
    // The chunk may have gone since it asked.
    if (Chunk* chunk = findChunk(node))
        chunk->mesh->bufferIndices(indices);
}

void Layer::fetchDataTextures() {
    if (!provider)
        return;
    for (const ChunkNode& node : drawList)
        if (Chunk* chunk = findChunk(node))
            chunk->mesh->fetchDataTextures(*provider);
}

void Layer::addCellListMeshes(std::vector<Graphics::Terrain::Mesh*>& meshes) {
    if (!shown())
        return;
    const bool indexed = std::any_of(drawList.begin(), drawList.end(), [&](const ChunkNode& node) {
        const Chunk* chunk = findChunk(node);
        return chunk && chunk->mesh && chunk->mesh->cellDiagonals;
    });
    // The prepared flag stays unset here, so the coming draw does its own fetching.
    if (!indexed)
        return;
    // Fetched once for the frame: the draw that follows takes these answers,
    // so a chunk is drawn exactly when its list has been written.
    fetchDataTextures();
    preparedForDraw = true;
    for (const ChunkNode& node : drawList) {
        Chunk* chunk = findChunk(node);
        if (chunk && chunk->mesh->cellDiagonals && chunk->mesh->isReady())
            meshes.push_back(chunk->mesh.get());
    }
}

void Layer::draw(const Graphics::Lighting& lighting) {
    // Taken before the early returns, so a flag set for a draw that then shows nothing cannot make
    // a later draw skip its fetch.
    const bool prepared = std::exchange(preparedForDraw, false);
    if (!shown())
        return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    if (drawList.empty())
        return;
    if (!prepared)
        fetchDataTextures();
    // Any ready chunk will do to begin and end the pass for all of them; with none ready there is
    // nothing to draw.
    const auto first = std::find_if(chunks.begin(), chunks.end(),
                                    [](const auto& item) { return item.second->mesh->isReady(); });
    if (first == chunks.end())
        return;
    Chunk& shared = *first->second;
    if (!prepared) {
        // Work done for every drawn chunk at once (an indexed grid's cell
        // lists) is done before the first of them draws.
        std::vector<const Graphics::Terrain::Mesh*> drawn;
        drawn.reserve(drawList.size());
        for (const ChunkNode& node : drawList)
            if (Chunk* chunk = findChunk(node); chunk && chunk->mesh->isReady())
                drawn.push_back(chunk->mesh.get());
        shared.mesh->prepareDraws(drawn);
    }
    shared.begin(lighting);
    drawChunks(lighting);
    shared.end();
}

void Layer::drawChunks(const Graphics::Lighting& lighting) {
    // Node positions lie on the ground plane, so their y is set against the camera offset's z
    // below.
    const glm::ivec3 origin = lighting.cameraGlobalOffset;
    const int flushEvery = chunksBetweenFlushes();
    int sinceFlush = 0;
    for (const ChunkNode& node : drawList) {
        Chunk* chunk = findChunk(node);
        if (!chunk) {
            DH_ASSERT(false, "chunk render key not found when drawing");
            continue;
        }
        // Only back-to-front layers need their indices ordered for the camera.
        if (renderOrder == ChunkRenderOrder::FarthestFirst) {
            const glm::vec2 relative(node.position.x - origin.x, node.position.y - origin.z);
            indicesProvider->indicesFor(*this, *chunk, chunk->gridSize, relative, lighting.camera, 1);
        }
        prepareChunk(*chunk, lighting);
        chunk->draw(lighting);
        // With a value of 4 and ten chunks, this flushes after the fourth and the eighth and
        // leaves the last two to whoever flushes next. Zero turns it off.
        if (flushEvery > 0 && ++sinceFlush == flushEvery) {
            glFlush();
            sinceFlush = 0;
        }
    }
}

std::vector<const Chunk*> Layer::chunksAt(glm::vec2 point) const {
    std::vector<const Chunk*> found;
    const glm::ivec2 at(point);
    // Tries one square node for each power of two from 4 to 8192, which gives the finest first. At
    // x = -5 and size 4, the floor of -1.25 is -2, so the node starts at -8.
    for (int size = 4; size <= 8192; size *= 2) {
        ChunkNode node;
        node.size = glm::ivec2(size);
        // Rounded down, below zero too.
        node.position = glm::ivec2(int(std::floor(float(at.x) / float(size))) * size,
                                   int(std::floor(float(at.y) / float(size))) * size);
        if (const Chunk* chunk = findChunk(node))
            found.push_back(chunk);
    }
    return found;
}

} // namespace Display::Layers

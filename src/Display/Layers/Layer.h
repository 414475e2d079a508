#pragma once

#include "Display/Layers/Chunk.h"
#include "Display/Layers/ChunkNode.h"
#include "Display/Layers/ChunkRenderOrder.h"
#include "Display/Layers/DepthSorting/IndicesProvider.h"
#include "Display/Layers/Resolution.h"
#include "Display/Layers/VisibilityController.h"
#include "Util/Debuggable.h"
#include "Util/HasId.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Graphics {
class DrawCoordinator;
class Lighting;
} // namespace Graphics

namespace Graphics::Terrain {
class DataTextureProvider;
class MeshPool;
} // namespace Graphics::Terrain

namespace Display::Layers {

// A display layer: one chunk for each node it can show at one of its
// resolutions, each holding a mesh borrowed from the layer's pools. The
// display manager hands it the visible nodes each frame; the layer decides
// which chunks are drawn and in what order. Main thread only.
class Layer : public Util::Debuggable, public Util::HasId<Layer> {
public:
    explicit Layer(std::string name, glm::ivec2 chunkSize = glm::ivec2(128),
                   Graphics::Terrain::DataTextureProvider* provider = nullptr);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    Util::DebugInfo debugInfo() const override;
    // Just before a chunk is drawn.
    virtual void prepareChunk(Chunk& chunk, const Graphics::Lighting& lighting) {}
    // A chunk that fails stays with its mesh, undrawn.
    virtual bool isChunkVisible(const Chunk& chunk) const { return true; }
    // Layers read only the visible chunks; the other two are the manager's.
    virtual void updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                              const DistanceTable& distances);
    virtual void setChunkIndices(const ChunkNode& chunk, std::vector<std::uint16_t> indices);
    // Hidden layers, and layers their controller turns off, count as ready.
    virtual bool allChunksReady() const;
    // Hiding a layer also lets go of its chunks.
    virtual void setVisible(bool value);

    void addMeshPool(std::unique_ptr<Graphics::Terrain::MeshPool> pool);
    std::vector<Graphics::Terrain::MeshPool*> getMeshPools() const;
    void setResolutions(const std::vector<Resolution>& list);
    void setVisibilityController(std::unique_ptr<VisibilityController> controller);
    void setIndicesProvider(std::unique_ptr<DepthSorting::IndicesProvider> provider);
    void setUseTransitionOpacity(bool value);
    void clearChunks();
    // Fetches the chunks' data textures and writes an indexed grid's cell
    // lists first, unless addCellListMeshes did both for this draw.
    void draw(const Graphics::Lighting& lighting);
    // For a layer of indexed grids (chunks that keep cells' index lists):
    // fetches the data textures of every chunk it draws and adds the meshes
    // that are ready, so that the display can write every layer's lists
    // before the first draws. The next draw takes the chunks as they are
    // then, fetching nothing again and writing no list; the display calls
    // it in the same frame, before that draw.
    void addCellListMeshes(std::vector<Graphics::Terrain::Mesh*>& meshes);
    // The chunks under a point, finest first, for the debug window.
    std::vector<const Chunk*> chunksAt(glm::vec2 point) const;
    const Resolution* findResolution(glm::ivec2 extent) const;
    glm::ivec2 meshGridSize(glm::ivec2 nodeSize, std::int32_t resolution) const;

    const std::string& getName() const { return name; }
    const VisibilityController* getVisibilityController() const { return visibilityController.get(); }
    const DepthSorting::IndicesProvider* getIndicesProvider() const { return indicesProvider.get(); }
    bool getUseTransitionOpacity() const { return useTransitionOpacity; }

    // Visible, and shown by its controller where it has one.
    bool shown() const;
    bool visible = true;
    // Drawn in the late pass, by transparentOrder.
    bool transparent = false;
    // 1 gives every mesh grid one more row and column of vertices.
    std::int32_t edgeVertices = 1;
    std::string name;
    glm::ivec2 finestExtent{std::numeric_limits<int>::max()};
    std::map<ChunkNode, std::unique_ptr<Chunk>> chunks;
    std::vector<ChunkNode> drawList;
    std::map<int, Resolution> resolutions;
    Graphics::Terrain::DataTextureProvider* provider;
    glm::ivec2 chunkSize;
    ChunkRenderOrder renderOrder = ChunkRenderOrder::NearestFirst;
    // Handed to the mesh of every new chunk.
    const Graphics::DrawCoordinator* drawCoordinator = nullptr;
    std::int32_t transparentOrder = 0;
    // A split node whose children were not all taken (they lay beyond the
    // distance at which their size is shown) leaves holes under a layer that
    // hides split nodes; with this set, the layer fills each such quadrant
    // with a chunk of the child's size itself, so the ground stays whole.
    bool fillsUncoveredQuadrants = false;

protected:
    Chunk* createChunk(const ChunkNode& node);
    void sortDrawList();
    Chunk* findChunk(const ChunkNode& node) const;
    // The chunks of the draw list, between the first ready chunk's begin and end.
    virtual void drawChunks(const Graphics::Lighting& lighting);
    // How many chunks drawChunks draws before it hands what it has drawn to
    // the renderer (none: the layer's draw is handed on whole, at its end).
    virtual int chunksBetweenFlushes() const { return 0; }

private:
    bool isHidden(const ChunkNode& node, const Chunk& chunk) const;
    // Keeps, or makes, the node's chunk and files it for drawing.
    Chunk* takeNode(const ChunkNode& node);
    void fillUncoveredQuadrants(const ChunkSet& visibleChunks, const ChunkNode& node);

    void fetchDataTextures();

    bool useTransitionOpacity = false;
    // Set by addCellListMeshes, taken by the next draw.
    bool preparedForDraw = false;
    // The destructor hands the chunks back before the pools go.
    std::vector<std::unique_ptr<Graphics::Terrain::MeshPool>> meshPools;
    std::unique_ptr<VisibilityController> visibilityController;
    std::unique_ptr<DepthSorting::IndicesProvider> indicesProvider;
};

} // namespace Display::Layers

#pragma once

#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/ShaderMesh.h"
#include "Graphics/Textures/TextureSet.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Util/PerformanceSettings.h"

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Util::Services {
class Service;
}

namespace Display::Layers {

// What the catalogue's factories take from the display manager. Everything
// not owned here outlives the layers.
struct CatalogueContext {
    glm::ivec2 chunkSize{128};
    Graphics::Terrain::DataTextureProvider* provider = nullptr;
    // The world's own resolution: land and water chunks of every step read
    // the land's heights at it (0: at each chunk's step).
    int heightResolution = 0;
    const Util::PerformanceSettings* settings = nullptr;
    Graphics::Textures::TextureSet empty{1, nullptr};
    Graphics::Textures::TextureSet nothing1024{1024, nullptr};
    Graphics::Textures::TextureSet grass{3, nullptr};
    // A colour swatch of the "chunks" view by image name.
    std::function<Graphics::Textures::TextureSet(const std::string&)> swatch;
    // Read when a factory runs: the switch distance of scale code 2.
    std::function<float()> levelOfDetail2;
    std::function<bool()> lavaFlowing;
    // The map's extent in cells, and whether its trees are shown: the land
    // keeps the far forests' canopy over it.
    glm::ivec2 mapCells{0};
    std::function<bool()> treesShown;
    Graphics::Terrain::ShaderMesh::UniformSetter highlight;
    const Simulation::Data::Array2D<Simulation::Data::Layers::Biomes::BiomeGrassFormat>* grassData = nullptr;
    const Simulation::Data::Array2D<Simulation::Data::Layers::IceActivationFormat>* iceActivation = nullptr;
    // With both set, billboard layers sort their chunks on the service's
    // thread and the answers come to replyService; else on the main thread.
    const Util::Services::Service* depthSorting = nullptr;
    const Util::Services::Service* replyService = nullptr;
    const Graphics::DrawCoordinator* treeCoordinator = nullptr;
    const Graphics::DrawCoordinator* shrubCoordinator = nullptr;
};

using LayerFactory = std::function<std::shared_ptr<Layer>()>;

// The display's layers by factory name; each call of a factory builds a new
// layer with its pools, resolutions and flags.
std::map<std::string, LayerFactory> makeCatalogue(const CatalogueContext& context);

// The chunk sizes, as codes of the chunk size, at which the land and the
// water are drawn, coarsest first: every chunk has the same number of cells
// a side, so a chunk twice as large is twice as coarse. The finest steps one
// cell of the game's scale; nearer than its switch distance the ground is
// drawn that fine, and farther out each doubling of the distance halves the
// grid.
inline constexpr int surfaceCodes[] = {16, 8, 4};
// Cells a side of every such chunk, as a share of the chunk size.
inline constexpr int surfaceCellsPerChunkSize = 4;
// The water's chunks of this code and coarser take half those cells a side:
// far from the eye its triangles would otherwise be a few pixels each, and
// a software rasteriser shades every 4 x 4 block a triangle touches.
inline constexpr int waterCoarseCode = 16;

// The billboard resolution of trees or shrubs under the given settings.
Resolution billboardResolution(const CatalogueContext& context, bool trees, Graphics::Terrain::MeshPool* pool);

} // namespace Display::Layers

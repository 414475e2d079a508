/*
 * Sets up the programs for one chunk's tree billboards, names the store rows they draw from and
 * picks the performance settings that bound their drawing distances.
 */
#include "Graphics/Terrain/Biomes/Trees.h"

#include "Simulation/Data/Layers/Layout.h"

namespace Graphics::Terrain::Biomes {

namespace {

// Shared by every Trees chunk, since the view planes belong to the programs and not to a chunk.
bool viewPlanesSet = false;

} // namespace

Trees::Trees(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             DataTextureProvider* displayManager, bool multiBillboard)
    : Biome(size, chunkPosition, resolution, std::move(geometry), displayManager) {
    setPrograms(vertexShader, amongModelsShader, multiBillboard);
    setViewPlanesOnce(viewPlanesSet, vertexShader, amongModelsShader);
}

std::vector<DataTextureRequest> Trees::dataTextureRequests() {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // The two "trees" rows are the ones TreeCanopy reduces, but asked for without its background
    // flag. Only "plants" follows the chunk's resolution.
    return {
        {"plants", chunk, resolution, Layout::PlantGround::groundHeight.row, false, false},
        {"trees", chunk, 0, Layout::Plants::plant.row, false, false},
        {"trees", chunk, 0, Layout::Plants::red.row, false, false},
        {"rockProperties", chunk, 0, Layout::Rock::illumination.row, false, false},
    };
}

const Util::Transition& Trees::billboardTransition() const { return performanceSettings().biomeTreeBillboardBoundary; }

const Util::Transition& Trees::modelTransition() const { return performanceSettings().biomeTreeModelBillboardBoundary; }

} // namespace Graphics::Terrain::Biomes

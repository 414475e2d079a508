/*
 * Configures the common Biome billboards for shrubs: it picks the shaders, names the data rows to
 * fetch, and supplies the distance transitions from the performance settings.
 */
#include "Graphics/Terrain/Biomes/Shrubs.h"

#include "Simulation/Data/Layers/Layout.h"

namespace Graphics::Terrain::Biomes {

namespace {

// One flag for all shrub meshes, so it outlives any single chunk.
bool viewPlanesSet = false;

} // namespace

Shrubs::Shrubs(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             DataTextureProvider* displayManager, bool multiBillboard)
    : Biome(size, chunkPosition, resolution, std::move(geometry), displayManager) {
    setPrograms(vertexShader, amongModelsShader, multiBillboard);
    mirroredInCells = true;
    cutOuts = false;
    setViewPlanesOnce(viewPlanesSet, vertexShader, amongModelsShader);
}

std::vector<DataTextureRequest> Shrubs::dataTextureRequests() {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // Order matters: PlantCards takes the first three as ground, store and colours. The rock row
    // comes after them and is asked for at resolution 0, not the mesh's.
    return {
        {"plants", chunk, resolution, Layout::PlantGround::groundHeight.row, false, false},
        {"shrubs", chunk, resolution, Layout::Plants::plant.row, false, false},
        {"shrubs", chunk, resolution, Layout::Plants::red.row, false, false},
        {"rockProperties", chunk, 0, Layout::Rock::illumination.row, false, false},
    };
}

// Looked up on each call, with no copy kept in the mesh.
const Util::Transition& Shrubs::billboardTransition() const { return performanceSettings().biomeShrubBillboardBoundary; }

const Util::Transition& Shrubs::modelTransition() const { return performanceSettings().biomeShrubModelBillboardBoundary; }

} // namespace Graphics::Terrain::Biomes

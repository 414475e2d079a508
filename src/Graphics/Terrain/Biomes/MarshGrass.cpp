/*
 * Sets up the grass draw for cattails: the constructor overrides the settings of the Grass base
 * and swaps in a batch that all marsh chunks share.
 */
#include "Graphics/Terrain/Biomes/MarshGrass.h"

#include "Graphics/Models/Manager.h"
#include "Graphics/Terrain/Biomes/GrassBatch.h"
#include "Simulation/Data/Layers/Layout.h"

namespace Graphics::Terrain::Biomes {

MarshGrass::MarshGrass(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution,
                       DataTextureProvider* displayManager)
    : Grass(size, chunkPosition, resolution, displayManager) {
    cullFaces = false;
    calculateDiffuse = true;
    scaleSize = false;
    biomeAttribute = Simulation::Data::Layers::Layout::Biome::marshCoverage.channel;
    maximumCount = marshInstances;
    // The base constructor has run by now, so this replaces whatever batch it left.
    batch = marshBatch(size, program, marshInstances);
}

Kit::gl::BatchRef MarshGrass::marshBatch(glm::ivec2 chunkSize, const Kit::gl::GlslProgRef& program, int count) {
    // Held through a reference to a heap object that is never deleted, so no GL release runs at
    // program exit. The first call's chunk size, program and count stay in force, and later
    // arguments are ignored.
    static Kit::gl::BatchRef& batch = *new Kit::gl::BatchRef();
    if (!batch) {
        const auto cattail = Models::Manager::instance().getModel(cattailModel);
        batch = makeGrassBatch(*cattail.mesh, scatterGrass(chunkSize, count), program);
    }
    return batch;
}

} // namespace Graphics::Terrain::Biomes

/*
 * Keeps the one installed plant atlas source for the whole process.
 */
#include "Graphics/Terrain/Biomes/PlantAtlases.h"

namespace Graphics::Terrain::Biomes {

namespace {

std::shared_ptr<PlantAtlases>& installed() {
    static std::shared_ptr<PlantAtlases> source;
    return source;
}

} // namespace

void PlantAtlases::install(std::shared_ptr<PlantAtlases> source) { installed() = std::move(source); }

// Null until a source is installed. The pointer doesn't keep the source alive past a later
// install.
PlantAtlases* PlantAtlases::current() { return installed().get(); }

} // namespace Graphics::Terrain::Biomes

/*
 * Holds the shared tuning values, made on first use.
 */
#include "Graphics/Terrain/Biomes/PlantTuning.h"

namespace Graphics::Terrain::Biomes {

PlantTuning& plantTuning() {
    static PlantTuning tuning;
    return tuning;
}

} // namespace Graphics::Terrain::Biomes

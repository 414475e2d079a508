#pragma once

#include "Graphics/Terrain/Biomes/Grass.h"

namespace Graphics::Terrain::Biomes {

// Cattails of one chunk: the grass draw with the cattail model, a fixed
// count at any distance, both faces drawn and lit by the sun.
class MarshGrass : public Grass {
public:
    MarshGrass(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, DataTextureProvider* displayManager);

    int detailCount() const override { return maximumCount; }

    // The kind's batch on the cattail model, built once like the grass's.
    static Kit::gl::BatchRef marshBatch(glm::ivec2 chunkSize, const Kit::gl::GlslProgRef& program, int count);

    static constexpr int marshInstances = 163;
    static constexpr const char* cattailModel = "bush_cattail_generic_single_mature_a";
};

} // namespace Graphics::Terrain::Biomes

#pragma once

#include "Graphics/Terrain/Biomes/Biome.h"

namespace Graphics::Terrain::Biomes {

// Shrub billboards of one chunk: the plants and shrubs stores at the mesh's
// resolution.
class Shrubs : public Biome {
public:
    Shrubs(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
          DataTextureProvider* displayManager, bool multiBillboard);

    std::vector<DataTextureRequest> dataTextureRequests() override;
    const Util::Transition& billboardTransition() const override;
    const Util::Transition& modelTransition() const override;

    static constexpr const char* vertexShader = "meshes/biomes/shrubs.vert";
    static constexpr const char* amongModelsShader = "meshes/biomes/shrubs_among_models.vert";
};

} // namespace Graphics::Terrain::Biomes

#pragma once

#include "Graphics/Terrain/Biomes/Biome.h"

namespace Graphics::Terrain::Biomes {

// Tree billboards of one chunk: the plants and trees stores at the chunk,
// the trees always at the store's own resolution.
class Trees : public Biome {
public:
    Trees(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
          DataTextureProvider* displayManager, bool multiBillboard);

    std::vector<DataTextureRequest> dataTextureRequests() override;
    const Util::Transition& billboardTransition() const override;
    const Util::Transition& modelTransition() const override;

    static constexpr const char* vertexShader = "meshes/biomes/trees.vert";
    static constexpr const char* amongModelsShader = "meshes/biomes/trees_among_models.vert";
};

} // namespace Graphics::Terrain::Biomes

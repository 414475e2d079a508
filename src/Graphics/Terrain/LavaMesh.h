#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Platform/Kit/gl/VboMesh.h"

namespace Graphics::Terrain {

// The lava of one chunk, glowing by its four-image texture array from molten
// to crusted, blended over the frame. Render thread only.
class LavaMesh : public Mesh {
public:
    LavaMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             Textures::TextureSet textureSet);
    ~LavaMesh() override = default;

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 7;

    // The rows of cells drawn, from the chunk's first: rows with no lava near
    // them draw nothing, and are left out before any vertex runs. A negative
    // count draws every row.
    int firstRow = 0;
    int rowCount = -1;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    Kit::gl::Texture3dRef lavaTextures;

private:
    void setUniforms(const Lighting& lighting);
    bool hasDrawableTextures() const;
    void drawGeometry();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain

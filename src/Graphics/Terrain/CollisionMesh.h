#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/VboMesh.h"

namespace Graphics::Terrain {

// One block of the collision sandbox, drawn from the cells of the sandbox's
// own "collision" layer (positions on its plane, y up). The sandbox makes it
// directly, with a grid of the block's size, and serves its data texture.
// Render thread only.
class CollisionMesh : public Mesh {
public:
    CollisionMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                  Textures::TextureSet textureSet);

    // The lighting is not used: the blocks carry their own shading.
    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;

private:
    void setUniforms();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain

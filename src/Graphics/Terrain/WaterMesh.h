#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"

namespace Graphics::Terrain {

class DataTextureProvider;

// The water surface of one chunk, blended over the frame. Besides the water,
// land and biome textures it reads the display's own colour and depth of the
// frame, to show what lies under the surface bent by the ripples.
// Render thread only.
class WaterMesh : public Mesh {
public:
    WaterMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
              DataTextureProvider* displayManager, Textures::TextureSet textureSet);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 8;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    DataTextureProvider* displayManager;
    Kit::gl::Texture2dRef waterGradient;
    Kit::gl::Texture2dRef waterFlow;

private:
    void bindLastingTextures();
    void setUniforms(const Lighting& lighting);
    void drawGeometry();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain

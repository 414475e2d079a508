#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"

namespace Graphics::Terrain {

class DataTextureProvider;

// The ice and snow cover of one chunk, blended over the frame, textured by
// the snow image. It always draws with the default texture set: the layer's
// set does not change what it shows. Render thread only.
class IceMesh : public Mesh {
public:
    IceMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
            DataTextureProvider* displayManager);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 6;
    // Ice no thicker than this shows nothing.
    static constexpr float displayThreshold = 0.005f;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    DataTextureProvider* displayManager;
    Kit::gl::Texture2dRef snowTexture;

private:
    void setUniforms(const Lighting& lighting);
    void drawGeometry();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain

#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Util/PerformanceSettings.h"

#include <memory>

namespace Graphics::Terrain {

class DataTextureProvider;

// The ground of one chunk: heights, water, biomes and rock depths from seven
// data textures, surfaces from the land's texture arrays, lit by the scene's
// lighting. Render thread only.
class LandMesh : public Mesh {
public:
    LandMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             DataTextureProvider* displayManager, Textures::TextureSet textureSet);

    void draw(const Lighting& lighting) override;
    std::vector<DataTextureRequest> dataTextureRequests() override;

    static constexpr size_t dataTextureCount = 7;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    DataTextureProvider* displayManager;
    Kit::gl::Texture3dRef surfaceTextures;
    Kit::gl::Texture3dRef biomeNoise;
    Kit::gl::Texture3dRef overlayTextures;
    bool renderCoverages = true;
    // Where the tree billboards fade in; the display points this at the
    // player's settings.
    const Util::PerformanceSettings* performanceSettings;

private:
    void setUniforms(const Lighting& lighting);
    bool hasDrawableTextures() const;
    void drawGeometry();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain

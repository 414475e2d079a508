#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Util/PerformanceSettings.h"

#include <cstdint>

namespace Graphics::Terrain::Biomes {

// One chunk of plant billboards: a point per grid position, which the plant
// program's geometry shader expands from the plant data textures, the biome
// buffers, the plant atlases and the 36 view planes. Every mesh owns its
// points, because the depth sort rewrites their order per chunk. Render
// thread only.
class Biome : public Mesh {
public:
    Biome(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
          DataTextureProvider* displayManager);

    void draw(const Lighting& lighting) override;
    // Writes the depth-ordered indices over the points' index buffer.
    void bufferIndices(const std::vector<uint16_t>& indices) override;

    // Where the billboards fade out, and where models take over from them.
    virtual const Util::Transition& billboardTransition() const = 0;
    virtual const Util::Transition& modelTransition() const = 0;
    // The player's record, read in place so a change shows on the next draw.
    static const Util::PerformanceSettings& performanceSettings();
    // A plant kind's program: its vertex shader with the single-view or the
    // multi-view geometry and fragment shaders.
    static Kit::gl::GlslProgRef plantProgram(const std::string& vertex, bool multiBillboard);
    // The first call for a kind sets the view planes on both of its
    // programs; `done` is the kind's flag, set before the work.
    static void setViewPlanesOnce(bool& done, const std::string& vertex);

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    bool usingTextureAtlas = true;
    bool centreOnGround = false;
    bool depthTest = true;
    bool depthWrite = false;
    Kit::gl::Texture2dRef atlasTexture;
    Kit::gl::Texture2dRef coordinatesTexture;
    DataTextureProvider* displayManager;
    // Raised by every draw that reaches the GPU.
    uint32_t step = 0;

private:
    void setChunkUniforms(const Lighting& lighting);
    void setSettingUniforms();
    // Binds what the program reads and returns the bindings to undo.
    std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> bindTextures();

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain::Biomes

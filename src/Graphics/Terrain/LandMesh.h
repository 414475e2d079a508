#pragma once

#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Util/PerformanceSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Graphics::Terrain {

class DataTextureProvider;
namespace Biomes {
class TreeCanopy;
}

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

    // How far from the eye the land's fine surface detail (parallax and bump
    // shading) starts to fade, and where it has faded out entirely.
    static float detailFadeStart(const Util::PerformanceSettings& settings);
    static float detailFadeEnd(const Util::PerformanceSettings& settings);
    // Whether a chunk whose nearest point is that far from the eye is drawn
    // with the distant ground's program, which leaves that detail out.
    static bool drawsDistantGround(float chunkDistance, const Util::PerformanceSettings& settings);
    // The program this chunk is drawn with at its distance of this frame.
    const Kit::gl::GlslProgRef& programForDistance() const;

    // The ground in two passes (the land layer's choice on a single-sampled
    // frame): the chunk's triangles first write the ground point each pixel
    // they win shows, marked with a shading group, into the points texture;
    // then one draw over the frame shades every pixel of that group once with
    // the near or the distant ground's program. The chunk's distance picks
    // the program for its group; the near group's pixels beyond the fine
    // detail's fade take the distant one.
    // Whether the chunk has all it needs to draw either way.
    bool drawable() const;
    // Whether it is drawn with the distant ground's program this frame.
    bool drawsDistant() const;
    void drawSurfacePoints(const Lighting& lighting, float group);
    // `cover` draws the rectangle over the frame with the bound program.
    void shadeSurfacePoints(const Lighting& lighting, bool distantGround, const Kit::gl::TextureBase& points,
                            const std::function<void()>& cover);
    // Everything the shading of the chunk's pixels takes from the chunk
    // besides their points: chunks with equal keys shade in one draw.
    std::vector<int64_t> shadingKey() const;

    Kit::gl::VboMeshRef geometry;
    Kit::gl::GlslProgRef program;
    // The differences of the surface's heights, which the near ground's bump
    // shading reads once a point.
    Kit::gl::Texture3dRef surfaceSlopes;
    // The same ground for chunks wholly beyond the fine detail.
    Kit::gl::GlslProgRef distantProgram;
    // The two passes' programs: the points, and the near and the distant
    // ground shaded from them.
    Kit::gl::GlslProgRef pointsProgram;
    Kit::gl::GlslProgRef nearPointsShadingProgram;
    Kit::gl::GlslProgRef pointsShadingProgram;
    DataTextureProvider* displayManager;
    Kit::gl::Texture3dRef surfaceTextures;
    Kit::gl::Texture3dRef biomeNoise;
    Kit::gl::Texture3dRef overlayTextures;
    bool renderCoverages = true;
    // Where the tree billboards fade in; the land layer's pool points this at
    // the player's settings.
    const Util::PerformanceSettings* performanceSettings;
    // The map's forests as seen beyond the tree cards' reach, mixed into the
    // ground there; none leaves the ground as it is.
    const Biomes::TreeCanopy* treeCanopy = nullptr;

private:
    void setUniforms(const Kit::gl::GlslProgRef& used, const Lighting& lighting);
    void setTreeCanopyUniforms(const Kit::gl::GlslProg& program) const;
    bool hasDrawableTextures() const;
    void drawGeometry(bool distant);
    void drawCells(Kit::gl::Batch& drawn);
    std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> boundTextures() const;

    Kit::gl::BatchRef batch;
    Kit::gl::BatchRef distantBatch;
    Kit::gl::BatchRef pointsBatch;
};

} // namespace Graphics::Terrain

#pragma once

#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Graphics::Terrain {

class BlockMarks;
class DataTextureProvider;

// The water surface of one chunk, blended over the frame. Besides the water,
// land and biome textures it reads the display's own colour and depth of the
// frame, to show what lies under the surface bent by the ripples.
// Given the marks of where the water row shows water, only the rows of its
// cells' strips that may show any are drawn: a chunk along a shore or a
// river places the grid points of its wet cells only, not of every cell.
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
    // The water row's marks, or null to draw every cell.
    const BlockMarks* wetness = nullptr;
    // For the sides at x = 0, x = the last point, z = 0 and z = the last
    // point: the grid steps between the border points the side keeps, from
    // the steps of the chunks beside it (see edge_match.glsl); 0 keeps every
    // second.
    glm::ivec4 edgeSpans{0};

private:
    void bindLastingTextures();
    void setUniforms(const Lighting& lighting);
    static void setRippleUniforms(const Kit::gl::GlslProg& program, std::uint32_t stepCount);
    void drawGeometry();
    const std::vector<CellDiagonals::Range>& wetRanges();

    Kit::gl::BatchRef batch;
    // The runs wetRanges worked out, and what from.
    struct WetRangesKey {
        const BlockMarks* marks = nullptr;
        std::uint64_t version = 0;
        glm::ivec3 position{0};
        glm::ivec2 size{0};
        int32_t resolution = 0;
        int32_t rowResolution = 0;
        bool operator==(const WetRangesKey&) const = default;
    };
    WetRangesKey wetRangesKey;
    std::vector<CellDiagonals::Range> wetRangesFound;
};

} // namespace Graphics::Terrain

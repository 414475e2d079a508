#pragma once

#include "Graphics/Terrain/Biomes/SquareCounts.h"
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
    // Takes the depth-ordered indices for the next draws. Only the points
    // that may show from where the eye stands reach the index buffer, in
    // the same order; an unchanged list is not written again.
    void bufferIndices(const std::vector<uint16_t>& indices) override;
    // How many points the last draw handed the GPU.
    int32_t drawnPoints() const { return drawnCount; }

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

    // Far plants thinned level by level (see plant_point.glsl): from `from`
    // world units on, and again each time the distance doubles, up to
    // `levels` levels, one point in 2^level a side standing for its square;
    // each level hands over to the next over its last `band`. A `from` of 0
    // draws every plant as it stands.
    struct Thinning {
        float from = 0.0f;
        float band = 0.25f;
        int32_t levels = 3;
        bool operator==(const Thinning&) const = default;
    };
    Thinning thinning;
    // A thinned card reads its square's plants from the chunk's square
    // counts, made once when its plants come or change.
    const SquareCounts& squareCounts() const { return squares; }
    // The whole levels of thinning at a distance.
    static int32_t thinningLevel(const Thinning& thinning, float distance);

    // A plant's billboard is faded out completely from `fadeEnd` cells of
    // the eye on, so the draw can leave out every point whose cell lies that
    // far from the eye, across the ground and up to the eye (the height from
    // the chunk's measured distance, its detail). The list is worked out
    // with `slack` cells to spare and kept until the eye has moved that far.
    static constexpr float slack = 8.0f;
    // The display's mark for a chunk whose box it has not measured.
    static constexpr float unmeasuredDistance = 99999.0f;

private:
    void setChunkUniforms(const Lighting& lighting);
    // Writes the points of `order` whose cells come nearer the eye than the
    // fade's end (plus the slack), when the eye, the fade or the order
    // changed enough to matter.
    void keepPointsInReach(glm::vec3 chunkEye, float fadeEnd);
    // The points of the depth order that thinning may keep anywhere on the
    // chunk from where the eye stands: all of them near, and far out only
    // those of the coarsest lattice the chunk's nearest ground is thinned
    // to, so a far chunk's list is made without walking every point.
    const std::vector<uint16_t>& latticePoints(glm::vec2 eye, float above);
    void setSettingUniforms();
    // Binds what the program reads and returns the bindings to undo.
    std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> bindTextures();

    // Counts the squares anew when the plant row changed; whether the
    // program reads them.
    bool prepareSquareCounts();
    // The texture unit of the counts: past the data textures, the atlases
    // and the draw coordinator's.
    int squareCountsUnit() const;

    SquareCounts squares;
    Kit::gl::BatchRef batch;
    // The latest depth order of every point, and what of it was written.
    std::vector<uint16_t> order;
    bool orderChanged = true;
    glm::vec2 keptEye{0.0f};
    float keptFadeEnd = -1.0f;
    float keptAbove = 0.0f;
    int32_t keptResolution = 0;
    Thinning keptThinning;
    int32_t drawnCount = -1;
    std::vector<uint16_t> kept;
    // The depth order's points on the lattice of latticeLevel.
    std::vector<uint16_t> latticeOrder;
    int32_t latticeLevel = 0;
    bool latticeOrderStale = true;
};

} // namespace Graphics::Terrain::Biomes

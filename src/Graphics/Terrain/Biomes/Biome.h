#pragma once

#include "Graphics/Terrain/Biomes/CapturedCards.h"
#include "Graphics/Terrain/Biomes/DrawnPoints.h"
#include "Graphics/Terrain/Biomes/PlantCards.h"
#include "Graphics/Terrain/Biomes/SquareCounts.h"
#include "Graphics/Terrain/Mesh.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Util/PerformanceSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics::Terrain::Biomes {

// One chunk of plant billboards: a point per grid position, which the plant
// program's geometry shader expands from the chunk's cards (made from its
// plant data textures when they change), the biome buffers, the plant
// atlases and the 36 view planes. Which of its points are handed the GPU
// is its DrawnPoints'; the chunk draws them, and while the camera stands
// still draws the cards they made again from where it kept them
// (CapturedCards). Every mesh owns its points, because the depth sort
// rewrites their order per chunk. Render thread only.
class Biome : public Mesh {
public:
    Biome(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
          DataTextureProvider* displayManager);

    void draw(const Lighting& lighting) override;
    // Takes the depth-ordered indices (farthest first) for the next draws.
    // Only the points that may show from where the eye stands reach the
    // index buffer, in that order, or the opposite for cut-outs, drawn
    // nearest first. An unchanged list is not written again.
    void bufferIndices(const std::vector<uint16_t>& indices) override;
    // How many points the last draw handed the GPU.
    int32_t drawnPoints() const { return points.count(); }

    // Where the billboards fade out, and where models take over from them.
    virtual const Util::Transition& billboardTransition() const = 0;
    virtual const Util::Transition& modelTransition() const = 0;
    // The player's record, read in place so a change shows on the next draw.
    static const Util::PerformanceSettings& performanceSettings();
    // A plant kind's program: its vertex shader with the single-view or the
    // multi-view geometry and fragment shaders.
    static Kit::gl::GlslProgRef plantProgram(const std::string& vertex, bool multiBillboard);
    // The program that draws a chunk's kept cards with the single-view or
    // the multi-view fragment shader.
    static Kit::gl::GlslProgRef capturedCardsProgram(bool multiBillboard);
    // The first call for a kind sets the view planes on the programs of
    // both its vertex shaders, single- and multi-view; `done` is the kind's
    // flag, set before the work.
    static void setViewPlanesOnce(bool& done, const std::string& vertex, const std::string& amongModels);

    Kit::gl::VboMeshRef geometry;
    // The program of the chunk's last draw: the kind's own, or among models
    // the one that leaves the cells a model marked to it (see amongModels).
    Kit::gl::GlslProgRef program;
    Kit::gl::GlslProgRef ownProgram;
    Kit::gl::GlslProgRef amongModelsProgram;
    Kit::gl::GlslProgRef capturedProgram;
    bool usingTextureAtlas = true;
    bool centreOnGround = false;
    // Whether the kind's plants stand mirrored in their cells (shrubs).
    bool mirroredInCells = false;
    // Cut-out cards drawn nearest first with their depth written (trees),
    // or blended farthest first (shrubs: small cards whose soft edges a
    // cut-out breaks into single pixels, and which cost little).
    bool cutOuts = true;
    Kit::gl::Texture2dRef atlasTexture;
    Kit::gl::Texture2dRef coordinatesTexture;
    DataTextureProvider* displayManager;
    // Raised by every draw of the chunk's points that reaches the GPU.
    uint32_t step = 0;

    // How the far plants are thinned (see DrawnPoints::Thinning); none
    // draws every plant as it stands.
    using Thinning = DrawnPoints::Thinning;
    Thinning thinning;
    // A thinned card reads its square's plants from the chunk's square
    // counts, made once when its plants come or change.
    const SquareCounts& squareCounts() const { return squares; }
    // The chunk's cards, written once when its plants change.
    const PlantCards& plantCards() const { return cards; }
    // The chunk's kept cards; null before the kind's programs are set.
    const CapturedCards* capturedCards() const { return captured.get(); }

protected:
    // The kind's two programs, from its two vertex shaders.
    void setPrograms(const std::string& vertex, const std::string& amongModels, bool multiBillboard);

private:
    // Whether a model of the kind may have marked one of the chunk's cells
    // in the draw coordinator this frame (the models draw before the
    // cards): only then does a draw read the marks.
    bool amongModels() const;
    void setSettingUniforms(const Kit::gl::GlslProg& p) const;
    // Everything the cards the chunk draws are made from besides its points
    // and its cards: the camera, the chunk's place from it, the window and
    // the settings above.
    std::vector<float> cardsMadeFrom(const Lighting& lighting, std::uint64_t boundsFound) const;
    // Draws the points in reach, and keeps the cards they make for `made`
    // when given.
    void drawPoints(const Lighting& lighting, bool marked, const std::vector<float>* made);
    void drawCaptured(const Lighting& lighting);
    // The chunk as its points lie, for DrawnPoints.
    DrawnPoints::Chunk pointsChunk() const;
    // Writes the points in reach to the index buffer when they changed.
    void writeDrawnPoints(bool changed);
    // Binds what the program reads (each on its unit of CardUnits.h) and
    // returns the bindings to undo.
    std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> bindTextures(bool marked);
    // Counts the squares anew when the plant row changed; whether the
    // program reads them.
    bool prepareSquareCounts();
    // Writes the cards anew when the plants changed, and hands the points
    // the marks of which hold a plant once the GPU has them; whether there
    // are cards to draw.
    bool prepareCards();

    DrawnPoints points;
    // The kept points as a cut-out chunk draws them, nearest first.
    std::vector<uint16_t> nearestFirst;
    SquareCounts squares;
    PlantCards cards;
    // The geometry bound to each program.
    Kit::gl::BatchRef ownBatch;
    Kit::gl::BatchRef amongModelsBatch;
    std::unique_ptr<CapturedCards> captured;
    // What the last draw's cards were made from.
    std::vector<float> lastMadeFrom;
    // The points or the cards changed since the points were last drawn.
    bool pointsChanged = true;
};

} // namespace Graphics::Terrain::Biomes

#pragma once

#include "Graphics/Terrain/Biomes/Biome.h"
#include "Platform/Kit/Frustum.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Graphics::Terrain {
class DataTextureProvider;
struct DataTexture;
} // namespace Graphics::Terrain

namespace Graphics::Terrain::Biomes {

// The map's forests as the eye sees them from further than any tree card is
// drawn: per square of cells, the area its trees' card pictures cover for a
// unit of ground and the colour its cards give it before light (kept
// multiplied by that area), reduced on the GPU from the "trees" store. The land mixes it into its far
// ground. Render thread only.
class TreeCanopy {
public:
    // Eight cells a side: where the canopy takes over, the far cards are
    // thinned to one for each square of eight or sixteen trees a side, so a
    // finer canopy shows nothing the cards showed, and a square there is
    // under a pixel or two deep on screen. A 4096-cell map is 512 squares a side.
    static constexpr int cellsPerSquare = 8;
    // The store keeps a few dozen of its chunks at a time and makes the
    // others again when asked, while a map of 512 cells at 16 units a cell
    // is 256 of them: asking for them all each frame would have the store
    // make chunks every frame. So the canopy asks the store to make one
    // chunk at a time until every chunk of the map is in, then one every
    // refreshFrames frames, which also brings in the trees as they grow or
    // are edited. A chunk reduced since the store last changed (its
    // generation, where the provider tells it) is not asked for again: the
    // store would spend a chunk's making (tens of milliseconds on a software
    // renderer, a stutter every refresh) to give the same trees.
    static constexpr int refreshFrames = 30;
    // While filling, chunks the store already holds (the near cards' and
    // those it made before) are taken as they are, up to this many a frame
    // besides the one asked for: each costs a reduction of a store chunk.
    static constexpr int takenAFrame = 3;
    // Chunks looked up a frame for those: a look-up asks nothing of the store.
    static constexpr int lookedUpAFrame = 16;
    // Given the view, the chunks out of it are gone to only every
    // outOfViewFrames frames: each the store makes costs the frame about as
    // much as the land, and a large map has hundreds of chunks out of sight
    // (a 1024-cell map 1,024 in all), which would keep every frame of the
    // first minutes of play that much slower for woods nobody sees. Turned
    // towards, they are in view and come first.
    static constexpr int outOfViewFrames = 4;
    // Frames a chunk the store is still making is waited for before the
    // canopy goes on to the next; a chunk passed over is asked for again
    // while the canopy fills, as the store is busiest while the camera moves.
    // The canopy asks in the background (see DataTextureRequest): while the
    // store makes the near cards' chunks its chunk is not asked for, and
    // those frames neither count as waiting nor pass it over.
    static constexpr int waitFrames = 8;
    // Times a chunk is passed over before the fill leaves it to the
    // refreshes: a chunk the store never makes must not keep the canopy
    // asking every frame.
    static constexpr int fillTries = 4;
    // Plants whose pictures the canopy knows, by their index in the plant
    // records; a tree of a higher index counts as none.
    static constexpr int pictureCapacity = 1024;

    explicit TreeCanopy(glm::ivec2 mapCells);

    // Asks for the store chunk whose turn it is, and reduces it once it is
    // there. Given where the eye stands (in cells), the fill goes from the
    // chunks nearest it out, so the woods a player looks at come first; given
    // the view (its frustum in cells), the chunks in it come before any other.
    void update(DataTextureProvider& provider, std::optional<glm::vec2> eye = std::nullopt,
                std::optional<Kit::Frustum> view = std::nullopt);
    // Reduces a store chunk's two rows into the squares they cover.
    void reduce(const DataTexture& placed, const DataTexture& colours);

    // RGBA16F rectangle, one texel a square, filtered linearly.
    const Kit::gl::Texture2dRef& texture() const { return canopy; }
    glm::ivec2 mapSize() const { return mapCells; }
    // Whether any chunk has been reduced into it yet.
    bool holdsTrees() const { return !reduced.empty(); }
    // Whether every chunk of the map is in (or was passed over fillTries
    // times); until then it asks for one a frame.
    bool filled() const;
    // The chunks of the last view update was given that are not in yet.
    int missingInView() const;

    // How the tree cards are thinned far out: the canopy's crowns are as
    // wide as the squares the cards there stand for.
    Biome::Thinning cardThinning{0.0f};

private:
    // Each plant's picture's mean colour, read again once a round over the
    // map (the plant records change with the biomes).
    void measurePictures();
    glm::ivec2 storeChunks() const;
    // A chunk the fill need not ask for again.
    bool settled(int chunk) const;
    void nextChunk();
    // While filling, the chunks to ask for next, best first: of those passed
    // over least, those in the view, then the nearest the eye.
    std::vector<int> unsettledInTurn(glm::vec2 eye) const;
    bool inView(int chunk) const;
    // Reduces the chunk if the store holds it. The asking request may have
    // the store make it; a look-up never does (the store then has one to
    // make already, see DataTextureRequest).
    enum class Answer { reduced, deferred, asked };
    using Generation = std::optional<std::uint64_t>;
    Answer take(DataTextureProvider& provider, int chunk, Generation generation);
    void fill(DataTextureProvider& provider, glm::vec2 eye, Generation generation);
    // Moves the turn past the chunks reduced at this generation of the store:
    // their trees cannot have changed. False when every chunk is such.
    bool turnToRefresh(Generation generation);
    void draw(const Kit::gl::GlslProgRef& used, glm::ivec2 from, glm::ivec2 extent, std::uint32_t target);

    glm::ivec2 mapCells;
    Kit::gl::Texture2dRef canopy;
    Kit::gl::Texture2dRef pictures;
    Kit::gl::GlslProgRef picturesProgram;
    std::uint32_t picturesFramebuffer = 0;
    bool picturesMeasured = false;
    Kit::gl::Texture2dRef variations;
    Kit::gl::GlslProgRef program;
    std::uint32_t framebuffer = 0;
    // The chunks reduced, each with the store's generation it was reduced
    // at, where the provider told it.
    std::map<int, Generation> reduced;
    std::optional<Kit::Frustum> lastView;
    std::map<int, int> passedOver;
    // Frames each chunk of the fill was asked for with the store idle.
    std::map<int, int> waitedOn;
    std::uint64_t frame = 0;
    std::uint64_t lastAsked = 0;
    int turn = 0;
    int waited = 0;

public:
    ~TreeCanopy();
    TreeCanopy(const TreeCanopy&) = delete;
    TreeCanopy& operator=(const TreeCanopy&) = delete;
};

} // namespace Graphics::Terrain::Biomes

/*
 * Turns chunks of the "trees" store into the canopy texture, one texel for each square of cells.
 * Each update picks what to work on: while chunks are unsettled and the eye is known, fill walks
 * them in order of rank, and otherwise a single turn moves round the map. Both paths go through
 * take, which asks for a chunk's two rows and, once both are there, has reduce draw them into the
 * chunk's rectangle of squares. What is reduced, passed over or waited on is kept by chunk number,
 * counted row by row over the map, and decides what later updates ask for.
 */
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/AxisAlignedBox.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Stores/Trees.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <tuple>
#include <utility>

namespace Graphics::Terrain::Biomes {

namespace {

// picturesUnit serves twice: measurePictures reads the atlas's plant colours through it, and
// reduce the pictures measured from them.
enum Unit : std::uint8_t { placedUnit = 0, coloursUnit = 1, picturesUnit = 2, variationsUnit = 3 };

// A framebuffer drawing into the whole of a texture.
std::uint32_t framebufferOn(const Kit::gl::Texture2dRef& texture) {
    // The texture is cleared through the new framebuffer, so squares whose chunk is not in yet
    // read as zero instead of undefined contents.
    GLuint made = 0;
    glCreateFramebuffers(1, &made);
    glNamedFramebufferTexture(made, GL_COLOR_ATTACHMENT0, texture->getId(), 0);
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(made, GL_COLOR, 0, none);
    return made;
}

constexpr int storeChunk = Simulation::Data::Stores::Trees::chunkSide;
// Heights any land of a map stands between, in world units.
constexpr float lowestLand = -1024.0f, highestLand = 8192.0f;

// A store texel's first cell along one axis, for the store's signed scale.
int cellOf(int texel, int scale) { return scale > 0 ? texel * scale : texel / std::max(-scale, 1); }

// Rounds up, so a partly filled square at the edge still gets a texel: 100 cells make (100 + 7) /
// 8 = 13 squares. An empty map still gets one.
glm::ivec2 squaresOf(glm::ivec2 cells) {
    return (glm::max(cells, glm::ivec2(1)) + TreeCanopy::cellsPerSquare - 1) / TreeCanopy::cellsPerSquare;
}

} // namespace

TreeCanopy::TreeCanopy(glm::ivec2 mapCells)
    : mapCells(mapCells),
      picturesProgram(Shaders::Manager::instance().getProgram("default.vert", "meshes/biomes/tree_pictures.frag")),
      program(Shaders::Manager::instance().getProgram("default.vert", "meshes/biomes/tree_canopy.frag")) {
    const glm::ivec2 squares = squaresOf(mapCells);
    Kit::gl::Texture2d::Format format;
    // The canopy is filtered linearly, while the pictures below are read nearest: neighbouring
    // texels there belong to different plants and must not blend.
    format.target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA16F).minFilter(GL_LINEAR).magFilter(GL_LINEAR);
    format.wrap(GL_CLAMP_TO_EDGE);
    canopy = Kit::gl::Texture2d::create(squares.x, squares.y, format);
    framebuffer = framebufferOn(canopy);
    Kit::gl::Texture2d::Format nearest;
    nearest.target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA16F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
    pictures = Kit::gl::Texture2d::create(pictureCapacity, 1, nearest);
    picturesFramebuffer = framebufferOn(pictures);
    // The leaf variations the billboards multiply their trees by.
    variations = Textures::Manager::instance().loadTexture("colour_atlas.png", Kit::gl::TextureFormat(), true);
}

TreeCanopy::~TreeCanopy() {
    // The framebuffers are bare GL names that nothing else deletes; the textures are released by
    // their own references.
    for (const GLuint made : {GLuint(framebuffer), GLuint(picturesFramebuffer)})
        if (made != 0)
            glDeleteFramebuffers(1, &made);
}

glm::ivec2 TreeCanopy::storeChunks() const { return (glm::max(mapCells, glm::ivec2(1)) + storeChunk - 1) / storeChunk; }

bool TreeCanopy::settled(int chunk) const {
    // A chunk given up on counts as settled without being in reduced, so it ends the fill but
    // still shows as missing in missingInView, and the refreshes still come to it.
    const auto passed = passedOver.find(chunk);
    return reduced.count(chunk) != 0 || (passed != passedOver.end() && passed->second >= fillTries);
}

bool TreeCanopy::filled() const {
    const glm::ivec2 chunks = storeChunks();
    for (int chunk = 0; chunk < chunks.x * chunks.y; ++chunk)
        if (!settled(chunk))
            return false;
    return true;
}

// The next chunk in turn; while the canopy fills, the next it still lacks.
void TreeCanopy::nextChunk() {
    const glm::ivec2 chunks = storeChunks();
    const int count = chunks.x * chunks.y;
    // Worked out once before the loop. While it is true some chunk is unsettled, so one round is
    // enough to find it; once the map is filled the first step returns and the turn moves by one.
    const bool filling = !filled();
    waited = 0;
    for (int step = 0; step < count; ++step) {
        turn = (turn + 1) % count;
        // The plant records change with the biomes: their pictures are
        // measured again once a round.
        if (turn == 0)
            picturesMeasured = false;
        if (!filling || !settled(turn))
            return;
    }
}

bool TreeCanopy::inView(int chunk) const {
    // With no view given yet no chunk is in view, so the ranking falls back on distance from the
    // eye.
    if (!lastView)
        return false;
    const glm::ivec2 chunks = storeChunks();
    const glm::vec2 low = glm::vec2(chunk % chunks.x, chunk / chunks.x) * float(storeChunk);
    // Any height the land may stand at: a chunk counts as in view if any of
    // its land could be.
    return lastView->intersects(Kit::AxisAlignedBox({low.x, lowestLand, low.y},
                                                    {low.x + storeChunk, highestLand, low.y + storeChunk}));
}

int TreeCanopy::missingInView() const {
    const glm::ivec2 chunks = storeChunks();
    int missing = 0;
    for (int chunk = 0; chunk < chunks.x * chunks.y; ++chunk)
        missing += reduced.count(chunk) == 0 && inView(chunk) ? 1 : 0;
    return missing;
}

std::vector<int> TreeCanopy::unsettledInTurn(glm::vec2 eye) const {
    const glm::ivec2 chunks = storeChunks();
    struct Ranked {
        int passed;
        bool outOfView;
        float apart;
        int chunk;
        bool operator<(const Ranked& other) const {
            // Compared field by field, and false sorts before true: a chunk never passed over
            // comes before one passed over once, even if only the latter is in view. The squared
            // distance settles the rest, as its order is that of the distance.
            return std::tie(passed, outOfView, apart) < std::tie(other.passed, other.outOfView, other.apart);
        }
    };
    std::vector<Ranked> ranked;
    for (int chunk = 0; chunk < chunks.x * chunks.y; ++chunk) {
        if (settled(chunk))
            continue;
        const glm::vec2 centre = (glm::vec2(chunk % chunks.x, chunk / chunks.x) + 0.5f) * float(storeChunk);
        const auto passed = passedOver.find(chunk);
        const glm::vec2 apart = centre - eye;
        ranked.push_back(
            {passed == passedOver.end() ? 0 : passed->second, !inView(chunk), glm::dot(apart, apart), chunk});
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<int> order;
    for (const Ranked& r : ranked)
        order.push_back(r.chunk);
    return order;
}

TreeCanopy::Answer TreeCanopy::take(DataTextureProvider& provider, int chunk, Generation generation) {
    namespace Layout = Simulation::Data::Layers::Layout;
    const glm::ivec2 chunks = storeChunks();
    const glm::ivec2 at = glm::ivec2(chunk % chunks.x, chunk / chunks.x) * storeChunk;
    // Asked in the background: the store makes the cards' chunks near the
    // eye first, and this one after them.
    const DataTexture placed = provider.getDataTexture({"trees", at, 0, Layout::Plants::plant.row, false, false, true});
    // Asked for even when the first row is absent, since a chunk is reduced only with both rows in
    // hand.
    const DataTexture colours = provider.getDataTexture({"trees", at, 0, Layout::Plants::red.row, false, false, true});
    if (placed.texture && colours.texture) {
        reduce(placed, colours);
        // The generation is the one read before the rows were asked for. turnToRefresh compares it
        // with the store's later on, and an empty one never matches a known one.
        reduced[chunk] = generation;
        return Answer::reduced;
    }
    return placed.deferred ? Answer::deferred : Answer::asked;
}

// While filling with the eye known: the chunks in turn, each taken if the
// store holds it, the first it lacks asked for (the store then has a chunk
// to make, and the rest are only looked up). A chunk the store is idle
// about yet still lacks is waited for its frames, then passed over.
void TreeCanopy::fill(DataTextureProvider& provider, glm::vec2 eye, Generation generation) {
    int taken = 0, looked = 0;
    // With a view, chunks outside it are tried only in frames 4, 8, 12 and so on; without one,
    // none is held back.
    const bool outOfViewWaits = lastView && frame % outOfViewFrames != 0;
    for (const int chunk : unsettledInTurn(eye)) {
        // The test is "more than", so with takenAFrame at 3 the loop stops after the fourth chunk
        // taken: three already held and the one asked for.
        if (looked >= lookedUpAFrame || taken > takenAFrame)
            break;
        // Skipped before it is counted, so chunks out of view do not use up the frame's look-ups.
        if (outOfViewWaits && !inView(chunk))
            continue;
        ++looked;
        switch (take(provider, chunk, generation)) {
        case Answer::reduced:
            ++taken;
            waitedOn.erase(chunk);
            break;
        case Answer::deferred: break;
        case Answer::asked:
            // The ninth fruitless ask passes the chunk over. That ranks it behind those passed
            // over less often, and its wait starts afresh when it comes up again.
            if (++waitedOn[chunk] > waitFrames) {
                ++passedOver[chunk];
                waitedOn.erase(chunk);
            }
            break;
        }
    }
}

void TreeCanopy::update(DataTextureProvider& provider, std::optional<glm::vec2> eye, std::optional<Kit::Frustum> view) {
    ++frame;
    if (view)
        lastView = view;
    const bool filling = !filled();
    // The pause between refreshes holds only once the map is filled; a fill goes on every frame.
    if (frame < lastAsked + refreshFrames && !filling)
        return;
    lastAsked = frame;
    const Generation generation = provider.storeGeneration("trees");
    if (filling && eye) {
        fill(provider, *eye, generation);
        return;
    }
    // Reached by the refreshes, and by a fill that was not told where the eye is.
    if (!turnToRefresh(generation))
        return;
    switch (take(provider, turn, generation)) {
    case Answer::reduced: nextChunk(); break;
    // Not asked yet: its wait has not begun.
    case Answer::deferred: lastAsked = 0; break;
    case Answer::asked:
        // Counted once for each ask, not each frame: on a filled map the asks are refreshFrames
        // apart, so a chunk is passed over at the ninth of them, 240 frames after the first.
        if (++waited > waitFrames) {
            ++passedOver[turn];
            nextChunk();
        }
        break;
    }
}

bool TreeCanopy::turnToRefresh(Generation generation) {
    // Without a generation nothing tells whether the trees changed, so the chunk in turn is always
    // taken again.
    if (!generation)
        return true;
    const glm::ivec2 chunks = storeChunks();
    for (int step = 0; step < chunks.x * chunks.y; ++step) {
        const auto at = reduced.find(turn);
        if (at == reduced.end() || at->second != generation)
            return true;
        // On a filled map a whole round of these steps wraps past chunk 0, so the pictures are
        // measured again before the next reduction even when no chunk needed one.
        nextChunk();
    }
    return false;
}

// Draws a strip of pictureCapacity by 1 texels, one fragment for each plant index. The caller must
// have checked that the atlases, their plant colours and the biome textures exist, as they are
// used here unchecked.
void TreeCanopy::measurePictures() {
    auto* atlases = PlantAtlases::current();
    picturesProgram->uniform("coloursTexture", int(picturesUnit));
    picturesProgram->uniform("widthScale", plantTuning().widthScale);
    BiomeTextures::current()->bindBuffers();
    atlases->plantColours()->bind(picturesUnit);
    draw(picturesProgram, glm::ivec2(0), glm::ivec2(pictureCapacity, 1), picturesFramebuffer);
    atlases->plantColours()->unbind(picturesUnit);
    picturesMeasured = true;
}

void TreeCanopy::reduce(const DataTexture& placed, const DataTexture& colours) {
    auto* atlases = PlantAtlases::current();
    auto* biomes = BiomeTextures::current();
    if (!placed.texture || !colours.texture || !atlases || !biomes || !atlases->plantColours())
        return;
    // A resolution of 2 puts texel 10 at cell 20, one of -2 at cell 5, and 0 counts as one cell a
    // texel.
    const glm::ivec2 first{cellOf(placed.offset.x, placed.resolution), cellOf(placed.offset.y, placed.resolution)};
    const glm::ivec2 last{cellOf(placed.offset.x + placed.size.x, placed.resolution),
                          cellOf(placed.offset.y + placed.size.y, placed.resolution)};
    const glm::ivec2 squares = squaresOf(mapCells);
    // The start rounds down and the end up, so squares only partly covered are drawn too. Cells
    // 128 to 256 give squares 16 to 32; on a map of 200 cells the end is clamped to 25.
    const glm::ivec2 from = glm::clamp(first / cellsPerSquare, glm::ivec2(0), squares);
    const glm::ivec2 to = glm::clamp(squaresOf(last), glm::ivec2(0), squares);
    if (to.x <= from.x || to.y <= from.y)
        return;
    // Must come before the bindings below, since measuring binds and unbinds picturesUnit itself.
    if (!picturesMeasured)
        measurePictures();

    const auto& p = *program;
    p.uniform("placed", int(placedUnit));
    p.uniform("colours", int(coloursUnit));
    p.uniform("pictures", int(picturesUnit));
    p.uniform("atlasTexture", int(variationsUnit));
    p.uniform("usingTextureAtlas", bool(variations));
    p.uniform("store_offset", placed.offset);
    p.uniform("store_size", placed.size);
    p.uniform("store_resolution", int(placed.resolution));
    p.uniform("cellsPerSquare", cellsPerSquare);
    placed.texture->bind(placedUnit);
    colours.texture->bind(coloursUnit);
    pictures->bind(picturesUnit);
    if (variations)
        variations->bind(variationsUnit);
    // Only this chunk's squares are drawn; the others keep what earlier reductions left in them.
    draw(program, from, to - from, framebuffer);
    placed.texture->unbind(placedUnit);
    colours.texture->unbind(coloursUnit);
    pictures->unbind(picturesUnit);
    if (variations)
        variations->unbind(variationsUnit);
}

// One fragment a texel of the target's rectangle from `from`, which the
// programs take from gl_FragCoord.
void TreeCanopy::draw(const Kit::gl::GlslProgRef& used, glm::ivec2 from, glm::ivec2 extent, std::uint32_t target) {
    Kit::gl::ScopedFramebuffer bound(GLuint{target});
    // The viewport's corner carries `from` into gl_FragCoord: from 16 with an extent of 16, the
    // fragments' centres run from 16.5 to 31.5.
    Kit::gl::ScopedViewport viewport(from.x, from.y, extent.x, extent.y);
    // Blending is off so that a chunk reduced again replaces its old texels instead of mixing with
    // them.
    Kit::gl::ScopedBlend blend(false);
    Kit::gl::ScopedDepth depth(false);
    Kit::gl::ScopedFaceCulling culling(false);
    Kit::gl::ScopedGlslProg use(used);
    Kit::gl::pushMatrices();
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    Kit::gl::setViewMatrix(glm::mat4(1.0f));
    // Spans the same extent as the rectangle drawn, so it fills the viewport exactly and no texel
    // is left out.
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, float(extent.x), 0.0f, float(extent.y), -1.0f, 1.0f));
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(extent.x), float(extent.y)));
    Kit::gl::popMatrices();
}

} // namespace Graphics::Terrain::Biomes

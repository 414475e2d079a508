// The far forests' canopy: what the tree store's squares reduce to, and the
// land drawn with it where the tree cards no longer reach.
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Support/Canvas.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"
#include "WoodPictures.h"

#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace Graphics::Terrain::Biomes;
using namespace WoodPictures;

constexpr int square = TreeCanopy::cellsPerSquare;

std::vector<glm::vec4> canopyTexels(const TreeCanopy& canopy) {
    const auto& texture = canopy.texture();
    std::vector<glm::vec4> texels(size_t(texture->getWidth() * texture->getHeight()));
    glGetTextureImage(texture->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(glm::vec4)),
                      texels.data());
    return texels;
}

// The trees of a square of the canopy, from its first cell: every cell, or
// the first `count` cells row by row, each tinted by `tint(n)`.
std::vector<PlantTest::Placed> squareOfTrees(glm::ivec2 squareAt, int count, glm::vec3 tintA, glm::vec3 tintB) {
    std::vector<PlantTest::Placed> trees;
    for (int n = 0; n < count; ++n) {
        const glm::ivec2 cell = squareAt * square + glm::ivec2(n % square, n / square);
        trees.push_back({cell, 1.0f, 0.0f, 10.0f, n % 2 == 0 ? tintA : tintB});
    }
    return trees;
}

// How the billboard shading scales a tree by its tint.
glm::vec3 tinted(glm::vec3 tint) { return glm::mix(glm::vec3(1.0f), 2.0f * tint, 0.35f); }

class TreeCanopyReduce : public PlantGLTest {
protected:
    void SetUp() override {
        PlantGLTest::SetUp();
        BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>());
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(cells),
                                                        std::vector<float>(size_t((cells + 1) * (cells + 1)), 10.0f));
    }
    void TearDown() override {
        world.reset();
        BiomeTextures::install(nullptr);
        PlantAtlases::install(nullptr);
    }

    static constexpr int cells = 64;
    std::unique_ptr<PlantTest::PlantWorld> world;
};

// Each case is a square of its own in one 64-cell map, the rest of the map
// without plants. A square holds its trees' picture area a unit of ground:
// trees of one size give the closed square's area times the share of its
// cells they stand on. A tree's colour before light is the canopy of an
// untinted wood (tint 0.5, which the shading leaves as drawn) scaled as the
// cards scale it by its tint, and the colour is kept multiplied by the area.
struct ReduceCase {
    const char* name;
    glm::ivec2 square;
    const char* kind; // "trees" or "shrubs"
    int count;        // cells of the square planted, row by row
    glm::vec3 tintA, tintB;
    float share;
};

const glm::vec3 plain{0.5f};
const ReduceCase reduceCases[] = {
    {"square_wood", {2, 1}, "trees", square * square, plain, plain, 1.0f},
    {"half_filled_square", {4, 1}, "trees", square * square / 2, plain, plain, 0.5f},
    {"one_tree", {6, 1}, "trees", 1, plain, plain, 1.0f / 64.0f},
    {"no_trees", {1, 5}, "trees", 0, plain, plain, 0.0f},
    {"shrubs_only", {3, 5}, "shrubs", square * square, plain, plain, 0.0f},
    {"tinted_wood", {5, 5}, "trees", square * square, {0.2f, 0.6f, 0.9f}, {0.2f, 0.6f, 0.9f}, 1.0f},
    {"two_tints_mixed", {6, 3}, "trees", square * square, {0.1f, 0.3f, 0.5f}, {0.9f, 0.7f, 0.5f}, 1.0f},
};

TEST_F(TreeCanopyReduce, EachSquareHoldsItsTreesShareAndCanopyColour) {
    // The untinted wood every colour is measured against, in a square of its own.
    std::vector<PlantTest::Placed> trees = squareOfTrees({0, 0}, square * square, plain, plain);
    std::vector<PlantTest::Placed> shrubs;
    for (const ReduceCase& c : reduceCases) {
        auto placed = squareOfTrees(c.square, c.count, c.tintA, c.tintB);
        auto& kind = std::string(c.kind) == "trees" ? trees : shrubs;
        kind.insert(kind.end(), placed.begin(), placed.end());
    }
    world->place("trees", trees);
    world->place("shrubs", shrubs);
    TreeCanopy canopy{glm::ivec2(cells)};
    EXPECT_FALSE(canopy.holdsTrees());
    canopy.update(*world);
    ASSERT_TRUE(canopy.holdsTrees());
    ASSERT_EQ(canopy.texture()->getWidth(), cells / square);
    const auto texels = canopyTexels(canopy);
    const auto at = [&](glm::ivec2 s) { return texels[size_t(s.y * (cells / square) + s.x)]; };

    const glm::vec4 wood = at({0, 0});
    // Ten-unit trees a cell apart: their pictures hide the ground many
    // times over.
    EXPECT_GT(wood.a, 4.0f);
    // The stand-in tree is a green crown over a brown trunk.
    EXPECT_GT(wood.g, wood.r);
    EXPECT_GT(wood.g, wood.b);
    for (const ReduceCase& c : reduceCases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 got = at(c.square);
        EXPECT_NEAR(got.a, c.share * wood.a, 1e-3f * wood.a);
        const glm::vec3 expected = glm::vec3(wood) * c.share * 0.5f * (tinted(c.tintA) + tinted(c.tintB));
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(got[channel], expected[channel], 2e-3f + 2e-3f * expected[channel]) << channel;
    }
    // Squares no case planted hold nothing.
    EXPECT_EQ(at({7, 7}), glm::vec4(0.0f));
}

// The canopy follows the trees: a wood cut down and another grown show
// within one round of the canopy's refresh, whether the store made new rows
// for them or wrote the old ones over.
struct ChangeCase {
    const char* name;
    bool inPlace;
};

const ChangeCase changeCases[] = {{"new_rows", false}, {"rows_written_over", true}};

TEST_F(TreeCanopyReduce, FollowsTheTreesAsTheyChange) {
    for (const ChangeCase& c : changeCases) {
        SCOPED_TRACE(c.name);
        world->place("trees", squareOfTrees({1, 1}, square * square, plain, plain));
        TreeCanopy canopy{glm::ivec2(cells)};
        canopy.update(*world);
        const auto texelOf = [&](glm::ivec2 s) { return canopyTexels(canopy)[size_t(s.y * (cells / square) + s.x)]; };
        const float closed = texelOf({1, 1}).a;
        ASSERT_GT(closed, 0.0f);

        const auto grown = squareOfTrees({3, 2}, square * square / 2, plain, plain);
        if (c.inPlace) {
            const auto before = world->layers[{"trees", 0}].texture->getId();
            PlantTest::PlantWorld next(glm::ivec2(cells), std::vector<float>(size_t((cells + 1) * (cells + 1)), 10.0f));
            next.place("trees", grown);
            for (const int row : {0, 1}) {
                std::vector<glm::vec4> texels(size_t(cells * cells));
                glGetTextureImage(next.layers[{"trees", row}].texture->getId(), 0, GL_RGBA, GL_FLOAT,
                                  GLsizei(texels.size() * sizeof(glm::vec4)), texels.data());
                glTextureSubImage2D(world->layers[{"trees", row}].texture->getId(), 0, 0, 0, cells, cells, GL_RGBA,
                                    GL_FLOAT, texels.data());
            }
            const auto after = world->layers[{"trees", 0}].texture->getId();
            ASSERT_EQ(after, before);
        } else {
            world->place("trees", grown);
        }
        for (int frame = 0; frame < TreeCanopy::refreshFrames && texelOf({1, 1}).a > 0.0f; ++frame)
            canopy.update(*world);
        EXPECT_EQ(texelOf({1, 1}), glm::vec4(0.0f)) << "the cut wood is gone";
        EXPECT_NEAR(texelOf({3, 2}).a, 0.5f * closed, 1e-3f * closed) << "the new wood shows";
    }
}

// A map of many store chunks is gone over one chunk a frame, each asked for
// until the store has it; then each is asked for again once a refresh.
TEST_F(TreeCanopyReduce, AsksForOneStoreChunkAFrame) {
    TreeCanopy canopy{glm::ivec2(1024, 512)};
    const auto asked = [&] {
        std::vector<glm::ivec2> chunks;
        for (const auto& request : world->requests)
            if (request.layerName == "trees" && request.textureIndex == 0)
                chunks.push_back(request.chunk);
        world->requests.clear();
        return chunks;
    };
    world->missing.insert({"trees", 0, 512, 0});
    canopy.update(*world);
    EXPECT_EQ(asked(), std::vector<glm::ivec2>{glm::ivec2(0, 0)});
    for (int frame = 0; frame < TreeCanopy::waitFrames; ++frame) {
        canopy.update(*world);
        EXPECT_EQ(asked(), std::vector<glm::ivec2>{glm::ivec2(512, 0)}) << "waited for while the store makes it";
    }
    world->missing.clear();
    canopy.update(*world);
    EXPECT_EQ(asked(), std::vector<glm::ivec2>{glm::ivec2(512, 0)}) << "reduced once there";
    for (int frame = 1; frame < TreeCanopy::refreshFrames; ++frame)
        canopy.update(*world);
    EXPECT_TRUE(asked().empty()) << "nothing asked between refreshes";
    canopy.update(*world);
    EXPECT_EQ(asked(), std::vector<glm::ivec2>{glm::ivec2(0, 0)});
}

// A chunk the store is slow to make is passed over and asked for again, a
// chunk a frame, until every chunk is in; one it never makes is left to the
// refreshes after its tries, so the canopy does not ask every frame for ever.
TEST_F(TreeCanopyReduce, FillsUntilEveryChunkIsInOrTriedEnough) {
    const struct {
        const char* name;
        int missingFrames; // the middle chunk's; -1 never comes
    } cases[] = {{"slow", 3 * (TreeCanopy::waitFrames + 1)}, {"never", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeCanopy canopy{glm::ivec2(1536, 512)};
        world->requests.clear();
        world->missing = {{"trees", 0, 512, 0}};
        const int passes = TreeCanopy::fillTries * (TreeCanopy::waitFrames + 1) + 2 * TreeCanopy::fillTries;
        int frames = 0;
        int askedWhileFilling = 0;
        for (; frames < 4 * passes && !canopy.filled(); ++frames) {
            if (frames == c.missingFrames)
                world->missing.clear();
            world->requests.clear();
            canopy.update(*world);
            askedWhileFilling += world->requests.empty() ? 0 : 1;
        }
        EXPECT_TRUE(canopy.filled());
        EXPECT_EQ(askedWhileFilling, frames) << "one chunk asked for every frame of the fill";
        if (c.missingFrames >= 0)
            EXPECT_GT(frames, c.missingFrames) << "the slow chunk is waited out, not left";
        else
            EXPECT_LE(frames, passes) << "the missing chunk is given up after its tries";
        int asked = 0;
        for (int frame = 1; frame < TreeCanopy::refreshFrames; ++frame) {
            world->requests.clear();
            canopy.update(*world);
            asked += world->requests.empty() ? 0 : 1;
        }
        EXPECT_EQ(asked, 0) << "filled, it asks only once a refresh";
    }
}

// Given where the eye stands, the fill goes from the chunk under it out, so
// the woods a player looks at are there first.
TEST_F(TreeCanopyReduce, FillsFromTheChunksNearestTheEye) {
    TreeCanopy canopy{glm::ivec2(1536, 1024)};
    const glm::vec2 eye{1300.0f, 800.0f};
    std::vector<float> apart;
    for (int frame = 0; frame < 6; ++frame) {
        world->requests.clear();
        canopy.update(*world, eye);
        for (const auto& request : world->requests)
            if (request.layerName == "trees" && request.textureIndex == 0)
                apart.push_back(glm::length(glm::vec2(request.chunk) + 256.0f - eye));
    }
    ASSERT_EQ(apart.size(), 6u);
    EXPECT_TRUE(std::is_sorted(apart.begin(), apart.end()));
    EXPECT_TRUE(canopy.filled());
}

// Given the view, the chunks in it come first, nearest the eye among them,
// then, one frame in outOfViewFrames, the rest; and the chunks the store
// already holds are taken several a frame (the one in turn and takenAFrame
// more), so the woods in sight are in after a frame or two instead of one
// store chunk a frame.
TEST_F(TreeCanopyReduce, FillsTheChunksInViewFirstSeveralAFrame) {
    TreeCanopy canopy{glm::ivec2(2048, 1024)};
    // Over the first chunk, looking east along the map's first row of chunks.
    const glm::vec3 eye{256.0f, 300.0f, 128.0f};
    const Kit::Frustum view(glm::perspective(glm::radians(20.0f), 1.0f, 1.0f, 5000.0f) *
                            glm::lookAt(eye, glm::vec3(2048.0f, 0.0f, 128.0f), glm::vec3(0, 1, 0)));
    std::vector<std::vector<glm::ivec2>> asked;
    for (int frame = 0; frame < 2 * TreeCanopy::outOfViewFrames && !canopy.filled(); ++frame) {
        world->requests.clear();
        canopy.update(*world, glm::vec2(eye.x, eye.z), view);
        asked.emplace_back();
        for (const auto& request : world->requests)
            if (request.layerName == "trees" && request.textureIndex == 0)
                asked.back().push_back(request.chunk);
        if (frame == 0) {
            EXPECT_EQ(canopy.missingInView(), 0) << "the four chunks in view are in after one frame";
        }
    }
    ASSERT_EQ(asked.size(), size_t(TreeCanopy::outOfViewFrames));
    EXPECT_EQ(asked.front(), (std::vector<glm::ivec2>{{0, 0}, {512, 0}, {1024, 0}, {1536, 0}}));
    for (size_t frame = 1; frame + 1 < asked.size(); ++frame)
        EXPECT_TRUE(asked[frame].empty()) << "frame " << frame << ": the woods out of sight wait";
    EXPECT_EQ(asked.back(), (std::vector<glm::ivec2>{{0, 512}, {512, 512}, {1024, 512}, {1536, 512}}));
    EXPECT_TRUE(canopy.filled());
}

// Where the provider tells the store's generation, a filled canopy asks for
// no chunk it reduced at that generation: still woods cost the store nothing
// (each chunk it made again was a stutter a refresh). Once the store changes
// (the world steps, the land is edited) the refreshes go round again, one
// chunk a refresh; without a generation every refresh asks.
TEST_F(TreeCanopyReduce, RefreshesOnlyWhatTheStoreMayHaveChanged) {
    const struct {
        const char* name;
        std::optional<std::uint64_t> generation;
        int askedWhileStill; // refreshes that ask, of four
    } cases[] = {{"told", 7u, 0}, {"not told", std::nullopt, 4}};
    const auto asksOfRefreshes = [&](TreeCanopy& canopy, int refreshes) {
        int asking = 0;
        for (int frame = 0; frame < refreshes * TreeCanopy::refreshFrames; ++frame) {
            world->requests.clear();
            canopy.update(*world, glm::vec2(256.0f));
            asking += world->requests.empty() ? 0 : 1;
        }
        return asking;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->generation = c.generation;
        TreeCanopy canopy{glm::ivec2(1024, 512)};
        for (int frame = 0; frame < 4 && !canopy.filled(); ++frame)
            canopy.update(*world, glm::vec2(256.0f));
        ASSERT_TRUE(canopy.filled());
        EXPECT_EQ(asksOfRefreshes(canopy, 4), c.askedWhileStill);
        if (c.generation) {
            world->generation = *c.generation + 1;
            EXPECT_EQ(asksOfRefreshes(canopy, 4), 2) << "each of the two chunks once, then still again";
        }
    }
}

// ---------------------------------------------------------------------------
// The land with the canopy, seen from about a thousand units: a square wood
// of 128 cells a side in the middle of a 256-cell map, one tree a cell.

constexpr int width = 480, height = 320;
constexpr int chunk = 128, mapCells = 2 * chunk;
const glm::vec3 sky{0.55f, 0.7f, 0.9f};
const glm::vec3 eyeAt{128.0f, 420.0f, -780.0f}, lookAt{128.0f, 0.0f, 128.0f};
constexpr Biome::Thinning gameThinning{192.0f, 0.25f, 7};
constexpr float cardFade = 96.0f;

class TreeCanopyPicture : public TreeCanopyReduce {
protected:
    void SetUp() override {
        std::vector<PlantTest::Placed> wood;
        for (int z = 64; z < 192; ++z)
            for (int x = 64; x < 192; ++x) {
                const glm::ivec2 cell{x, z};
                wood.push_back({cell, 1.0f, 6.283f * noise(cell, 1), 8.0f + 4.0f * noise(cell, 2),
                                glm::vec3(0.3f, 0.45f, 0.25f) + 0.2f * noise(cell, 3)});
            }
        build(mapCells, std::vector<float>(size_t((mapCells + 1) * (mapCells + 1)), 20.0f), wood);
        look(eyeAt, lookAt);
    }

    // The camera, and the eye the land and the cards fade by.
    void look(glm::vec3 from, glm::vec3 target) {
        eye = from;
        view = glm::lookAt(from, target, glm::vec3(0, 1, 0));
    }

    // A map `side` cells wide of land and trees, drawn in chunks as the game
    // draws it, its canopy reduced.
    void build(int side, const std::vector<float>& heights, const std::vector<PlantTest::Placed>& wood) {
        PlantGLTest::SetUp();
        BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>());
        // Pictures with their smaller levels, as the game's plant pictures
        // are read far out, and with the crown's colour under their clear
        // pixels, so that a smaller level holds the tree's mean colour over
        // the share of it the tree covers: a card under a pixel wide then
        // shows what the tree would, not the column through its trunk (no
        // smaller levels) nor a colour darkened by the clear pixels' black.
        // The normals have their smaller levels too, as the game's atlases
        // do: a far card reads both at its level.
        auto atlases = std::make_shared<PlantTest::PlantAtlasesStandIn>();
        auto drawing = PlantTest::treeDrawing();
        for (auto& pixel : drawing)
            if (pixel.a == 0)
                pixel = {40, 150, 40, 0};
        const auto withLevels = [](const std::vector<glm::u8vec4>& pixels) {
            return Kit::gl::Texture3d::create(pixels.data(), GL_RGBA, PlantTest::atlasSide, PlantTest::atlasSide, 1,
                                              Kit::gl::TextureFormat()
                                                  .target(GL_TEXTURE_2D_ARRAY)
                                                  .mipmap()
                                                  .minFilter(GL_LINEAR_MIPMAP_LINEAR)
                                                  .magFilter(GL_LINEAR));
        };
        atlases->colours = withLevels(drawing);
        atlases->normals = withLevels(std::vector<glm::u8vec4>(drawing.size(), glm::u8vec4(128, 128, 255, 255)));
        PlantAtlases::install(atlases);
        auto& settings = Util::Config::instance().performanceSettings;
        saved = settings.biomeTreeBillboardBoundary;
        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(side), heights);
        world->place("trees", wood);
        canopy = std::make_unique<TreeCanopy>(glm::ivec2(side));
        canopy->cardThinning = gameThinning;
        canopy->update(*world);
        landPool = std::make_unique<LandMeshPool>(glm::ivec2(chunk + 1), world.get());
        forestPool = std::make_unique<ForestMeshPool>(glm::ivec2(chunk), world.get(), false);
        for (int z = 0; z < side; z += chunk)
            for (int x = 0; x < side; x += chunk) {
                auto ground = std::static_pointer_cast<LandMesh>(landPool->getMesh(glm::ivec2(chunk + 1), {x, 0, z}, 1));
                ground->performanceSettings = &settings;
                land.push_back(ground);
                auto trees = std::static_pointer_cast<Trees>(forestPool->getMesh(glm::ivec2(chunk), {x, 0, z}, 1));
                trees->thinning = gameThinning;
                forest.push_back(trees);
            }
        projection = glm::perspective(glm::radians(50.0f), float(width) / float(height), 1.0f, 4000.0f);
    }
    void TearDown() override {
        forest.clear();
        land.clear();
        canopy.reset();
        Util::Config::instance().performanceSettings.biomeTreeBillboardBoundary = saved;
        TreeCanopyReduce::TearDown();
    }

    // The cards reach `reach` units, fading over their last 96.
    static void cardsReach(float reach) {
        auto& boundary = Util::Config::instance().performanceSettings.biomeTreeBillboardBoundary;
        boundary.length = cardFade;
        boundary.centre = reach - cardFade / 2.0f;
        boundary.start = reach;
        boundary.end = reach - cardFade;
    }

    template <typename Meshes>
    void drawLayer(Meshes& meshes) {
        for (auto& mesh : meshes)
            mesh->fetchDataTextures(*world);
        meshes.front()->beginDraw(lighting);
        for (auto& mesh : meshes)
            mesh->drawChunk(lighting);
        meshes.front()->endDraw();
    }

    // The cards reach the GPU as the game hands them over: the depth sort
    // orders each chunk's points farthest first, which a tree chunk (its
    // cards cut-outs) draws backwards, and the chunks nearest first, so the
    // depth test turns away the pixels behind the nearer cards.
    void sortCardsNearestFirst() {
        Kit::CameraPersp camera(width, height, 50.0f, 1.0f, 4000.0f);
        camera.lookAt(eye, eye + glm::vec3(glm::inverse(view) * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
        for (auto& trees : forest) {
            const glm::vec2 origin(trees->chunkPosition.x, trees->chunkPosition.z);
            auto indices = sequentialIndices(glm::ivec2(chunk));
            sortIndicesByDepth(indices, glm::ivec2(chunk), origin, camera, false);
            trees->bufferIndices(indices);
        }
        const auto apart = [&](const std::shared_ptr<Trees>& trees) {
            return glm::distance(glm::vec2(eye.x, eye.z),
                                 glm::vec2(trees->chunkPosition.x, trees->chunkPosition.z) + 0.5f * float(chunk));
        };
        std::sort(forest.begin(), forest.end(), [&](const auto& a, const auto& b) { return apart(a) < apart(b); });
    }

    Kit::Surface8u picture(bool withCards, bool withCanopy) {
        for (auto& ground : land)
            ground->treeCanopy = withCanopy ? canopy.get() : nullptr;
        if (withCards)
            sortCardsNearestFirst();
        auto picture = paintWood({width, height}, view, projection, lighting, eye, sky, [&] {
            drawLayer(land);
            if (withCards)
                drawLayer(forest);
        });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return picture;
    }

    // Every card drawn as placed, or thinned as the game thins them.
    void thinCards(bool thinned) {
        for (auto& trees : forest)
            trees->thinning = thinned ? gameThinning : Biome::Thinning{0.0f};
    }

    // The pixel a ground point is drawn at, top row first.
    glm::ivec2 pixelOf(glm::vec2 cell) const {
        const glm::vec4 clip = projection * view * glm::vec4(cell.x, 20.0f, cell.y, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * width), int((0.5f - ndc.y * 0.5f) * height)};
    }

    // The mean colour over the pixels between two ground points' pixels.
    glm::vec3 meanBetween(const Kit::Surface8u& image, glm::vec2 from, glm::vec2 to) const {
        const glm::ivec2 a = pixelOf(from), b = pixelOf(to);
        const glm::ivec2 low = glm::min(a, b), high = glm::max(a, b);
        glm::dvec3 sum(0.0);
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x) {
                const std::uint8_t* p = image.getData(x, y);
                sum += glm::dvec3(p[0], p[1], p[2]);
            }
        return glm::vec3(sum / double((high.x - low.x + 1) * (high.y - low.y + 1)));
    }

    static void save(const Kit::Surface8u& image, const std::string& name) {
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/tree_canopy_" + name + ".png", image);
    }

    Util::Transition saved;
    std::unique_ptr<TreeCanopy> canopy;
    std::unique_ptr<LandMeshPool> landPool;
    std::unique_ptr<ForestMeshPool> forestPool;
    std::vector<std::shared_ptr<LandMesh>> land;
    std::vector<std::shared_ptr<Trees>> forest;
    Graphics::Lighting lighting;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};
};

// With the cards reaching short of the wood (about 900 to 1100 units off),
// the ground shows the canopy over the wood's cells and is left bare
// elsewhere. Each probe is a square of ground, away from the wood's edge by
// more than the canopy's filtered squares reach.
struct Probe {
    const char* name;
    glm::vec2 from, to;
    bool wooded = true;
};

const Probe probes[] = {
    {"wood_middle", {112.0f, 112.0f}, {144.0f, 144.0f}},
    {"wood_near_corner", {76.0f, 76.0f}, {96.0f, 96.0f}},
    {"wood_far_side", {150.0f, 160.0f}, {176.0f, 180.0f}},
    {"open_ground_near", {100.0f, 8.0f}, {156.0f, 40.0f}, false},
    {"open_ground_beside", {8.0f, 100.0f}, {40.0f, 156.0f}, false},
    {"open_ground_beyond", {100.0f, 220.0f}, {156.0f, 248.0f}, false},
};

TEST_F(TreeCanopyPicture, BeyondTheCardsTheWoodShowsAsItsCanopy) {
    cardsReach(600.0f);
    const Kit::Surface8u bare = picture(false, false);
    const Kit::Surface8u withCanopy = picture(true, true);
    save(bare, "bare");
    save(withCanopy, "beyond_the_cards");
    // Near the eye the canopy leaves the ground alone.
    cardsReach(3000.0f);
    const Kit::Surface8u nearBare = picture(false, false);
    const Kit::Surface8u nearCanopy = picture(false, true);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const glm::vec3 ground = meanBetween(bare, p.from, p.to), seen = meanBetween(withCanopy, p.from, p.to);
        const float change = glm::length(seen - ground);
        std::cout << p.name << ": bare " << ground.r << " " << ground.g << " " << ground.b << ", with canopy "
                  << seen.r << " " << seen.g << " " << seen.b << "\n";
        if (p.wooded) {
            EXPECT_GT(change, 20.0f);
            EXPECT_GT(seen.g, seen.r) << "leaves, not soil";
        } else {
            EXPECT_LT(change, 0.5f);
        }
        EXPECT_EQ(meanBetween(nearCanopy, p.from, p.to), meanBetween(nearBare, p.from, p.to));
    }
}

// Where the cards end, the canopy has the colour every tree drawn as placed
// shows there: the wood's middle drawn with every card as placed reaching
// past it (and no canopy), and with the cards reaching short of it (the
// canopy alone), averaged over the wood's middle, are within 6 levels a
// channel.
TEST_F(TreeCanopyPicture, AtTheCardsEdgeTheCanopyHasTheColourOfEveryCardAsPlaced) {
    thinCards(false);
    cardsReach(1300.0f);
    const Kit::Surface8u cards = picture(true, false);
    thinCards(true);
    cardsReach(800.0f);
    const Kit::Surface8u canopyOnly = picture(true, true);
    save(cards, "cards_at_the_edge");
    save(canopyOnly, "canopy_at_the_edge");
    const glm::vec2 from{96.0f, 96.0f}, to{160.0f, 160.0f};
    const glm::vec3 a = meanBetween(cards, from, to), b = meanBetween(canopyOnly, from, to);
    std::cout << "cards " << a.r << " " << a.g << " " << a.b << ", canopy " << b.r << " " << b.g << " " << b.b
              << "\n";
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(b[channel], a[channel], 6.0f) << channel;
}

// The canopy as a player sees it against every card drawn as placed to the
// wood's far side: from near, where its crowns span a few pixels; from about
// a thousand units; and from high above. Over the wood's middle the canopy's
// mean colour is within 24 levels a channel of the cards' (measured: 1 near,
// 8 far, 19 from above), and it reads as crowns: the spread of brightness in
// blocks of 8 pixels (see blockSpread) is at least half the cards' and at
// least 4 levels, where a flat colour spreads under 1 (measured: 15 to 19,
// the cards' 8 to 9).
struct CrownsView {
    const char* name;
    glm::vec3 eye, lookAt;
    glm::vec2 from, to; // the wood's middle, in cells
};

const CrownsView crownsViews[] = {
    {"near", {128.0f, 150.0f, -40.0f}, {128.0f, 20.0f, 128.0f}, {104.0f, 96.0f}, {152.0f, 150.0f}},
    {"far", eyeAt, lookAt, {96.0f, 96.0f}, {160.0f, 160.0f}},
    {"from_above", {128.0f, 900.0f, 0.0f}, {128.0f, 20.0f, 128.0f}, {96.0f, 96.0f}, {160.0f, 160.0f}},
};

// The mean over blocks of 8 x 8 pixels between two pixels of the standard
// deviation of their luma.
double blockSpread(const Kit::Surface8u& image, glm::ivec2 a, glm::ivec2 b) {
    const glm::ivec2 low = glm::min(a, b), high = glm::max(a, b);
    double sum = 0.0;
    int blocks = 0;
    for (int top = low.y; top + 8 <= high.y; top += 8)
        for (int left = low.x; left + 8 <= high.x; left += 8) {
            double mean = 0.0, squares = 0.0;
            for (int y = top; y < top + 8; ++y)
                for (int x = left; x < left + 8; ++x) {
                    const std::uint8_t* p = image.getData(x, y);
                    const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                    mean += l;
                    squares += l * l;
                }
            mean /= 64.0;
            sum += std::sqrt(std::max(squares / 64.0 - mean * mean, 0.0));
            ++blocks;
        }
    return blocks > 0 ? sum / blocks : 0.0;
}

TEST_F(TreeCanopyPicture, ReadsAsCrownsLikeTheCardsItTakesOverFrom) {
    for (const CrownsView& v : crownsViews) {
        SCOPED_TRACE(v.name);
        look(v.eye, v.lookAt);
        thinCards(false);
        cardsReach(5000.0f);
        const Kit::Surface8u cards = picture(true, false);
        thinCards(true);
        // The cards reaching as far as the nearest of the wood's middle: the
        // canopy alone there, whole as the cards end.
        float nearest = 1e9f;
        for (const glm::vec2 at : {v.from, v.to, glm::vec2(v.from.x, v.to.y), glm::vec2(v.to.x, v.from.y),
                                   0.5f * (v.from + v.to)})
            for (const float x : {at.x, 0.5f * (v.from.x + v.to.x)})
                nearest = std::min(nearest, glm::length(glm::vec3(x, 20.0f, at.y) - v.eye));
        cardsReach(nearest);
        const Kit::Surface8u canopyAlone = picture(false, true);
        save(cards, std::string("crowns_") + v.name + "_cards");
        save(canopyAlone, std::string("crowns_") + v.name + "_canopy");
        const glm::vec3 a = meanBetween(cards, v.from, v.to), b = meanBetween(canopyAlone, v.from, v.to);
        const double cardsSpread = blockSpread(cards, pixelOf(v.from), pixelOf(v.to));
        const double canopySpread = blockSpread(canopyAlone, pixelOf(v.from), pixelOf(v.to));
        std::cout << v.name << ": cards " << a.r << " " << a.g << " " << a.b << " spread " << cardsSpread
                  << ", canopy " << b.r << " " << b.g << " " << b.b << " spread " << canopySpread << "\n";
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(b[channel], a[channel], 24.0f) << channel;
        EXPECT_GE(canopySpread, std::max(0.5 * cardsSpread, 4.0));
    }
}

// ---------------------------------------------------------------------------
// The woods beyond the cards as the game draws them (the cards to the reach a
// first start gives a software renderer, thinned as the game thins them, the
// canopy beyond) against every tree drawn as its card, as placed (no
// thinning, no canopy), on an island of 1024 cells: rolling land with a lake,
// close forest, open land with copses. Judged where the cards no longer
// reach, in blocks of 8 x 8 pixels (what the eye makes of a wood it cannot
// count trees in): a block is wooded where the trees as placed cover half its
// pixels or more. In each view and from the whole island:
//   - the share of the far pixels the trees cover is the same within 0.05;
//   - over the wooded blocks the mean colour is within 6 levels a channel;
//   - block by block their mean brightness is within 10 levels on average.
// The pictures side by side (as placed | as the game draws | bare land) are
// build/screenshots/tree_canopy_every_card_<view>.png.

constexpr int islandCells = 8 * chunk;
// The first start's trees' reach on a software renderer (its View distance
// of 0.4), fading over the row's 96 units.
constexpr float firstStartReach = 368.0f;

float islandHeight(glm::vec2 at) {
    const float lake = glm::smoothstep(150.0f, 60.0f, glm::distance(at, glm::vec2(720.0f, 330.0f)));
    return 14.0f + 3.0f * std::sin(at.x / 11.0f) * std::cos(at.y / 17.0f) +
           4.0f * std::sin(at.x / 97.0f + 1.0f) * std::cos(at.y / 131.0f) - 14.0f * lake;
}

// The share of a cell's neighbourhood trees stand on: close forest, open
// land with copses about (250, 700), none in the lake.
float islandWoodShare(glm::vec2 at) {
    if (islandHeight(at) < 7.0f)
        return 0.0f;
    float share = 0.55f + 0.45f * std::sin(at.x / 53.0f) * std::cos(at.y / 71.0f) +
                  0.25f * std::sin((at.x + at.y) / 37.0f);
    share *= glm::mix(0.1f, 1.0f, glm::smoothstep(200.0f, 320.0f, glm::distance(at, glm::vec2(250.0f, 700.0f))));
    return glm::clamp(share, 0.0f, 0.9f);
}

struct IslandView {
    const char* name;
    glm::vec3 eye, target;
};

// From play height (200 units over the land, 45 degrees down), as the game's
// play views stand; among the trees nearer; the whole island from above.
const IslandView islandViews[] = {
    {"open_land", {250.0f, 214.0f, 480.0f}, {250.0f, 14.0f, 680.0f}},
    {"forest", {560.0f, 195.0f, 600.0f}, {560.0f, 14.0f, 781.0f}},
    {"lake", {600.0f, 214.0f, 120.0f}, {600.0f, 14.0f, 320.0f}},
    {"whole_island", {512.0f, 1500.0f, -800.0f}, {512.0f, 0.0f, 512.0f}},
};

class TreeCanopyAgainstEveryCard : public TreeCanopyPicture {
protected:
    void SetUp() override {
        std::vector<float> heights;
        for (int z = 0; z <= islandCells; ++z)
            for (int x = 0; x <= islandCells; ++x)
                heights.push_back(islandHeight(glm::vec2(x, z)));
        std::vector<PlantTest::Placed> wood;
        for (int z = 0; z < islandCells; ++z)
            for (int x = 0; x < islandCells; ++x) {
                const glm::ivec2 cell{x, z};
                if (noise(cell, 0) < islandWoodShare(glm::vec2(cell)))
                    wood.push_back({cell, 1.0f, 6.283f * noise(cell, 1), 8.0f + 4.0f * noise(cell, 2),
                                    glm::vec3(0.3f, 0.45f, 0.25f) + 0.2f * noise(cell, 3)});
            }
        build(islandCells, heights, wood);
    }

    // How far the land a pixel shows stands from the eye, marched along its
    // ray over the island's heights; 0 for the sky.
    float groundDistance(glm::vec2 pixel) const {
        const glm::vec2 ndc{2.0f * pixel.x / float(width) - 1.0f, 1.0f - 2.0f * pixel.y / float(height)};
        const glm::mat4 inverse = glm::inverse(projection * view);
        const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 ray = glm::normalize(glm::vec3(farPoint) / farPoint.w - eye);
        for (float t = 0.0f; t < 4000.0f; t += 1.0f) {
            const glm::vec3 p = eye + t * ray;
            if (p.x < 0.0f || p.z < 0.0f || p.x > float(islandCells) || p.z > float(islandCells)) {
                if (ray.y >= 0.0f)
                    return 0.0f;
                continue;
            }
            if (p.y <= islandHeight(glm::vec2(p.x, p.z)))
                return t;
        }
        return 0.0f;
    }
};

// Three pictures side by side.
Kit::Surface8u sideBySide(const std::vector<const Kit::Surface8u*>& pictures) {
    const int w = pictures.front()->getWidth(), h = pictures.front()->getHeight();
    Kit::Surface8u out(w * int(pictures.size()), h, false);
    for (size_t n = 0; n < pictures.size(); ++n)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    out.getData(int(n) * w + x, y)[c] = pictures[n]->getData(x, y)[c];
    return out;
}

bool coveredAt(const Kit::Surface8u& trees, const Kit::Surface8u& bare, int x, int y) {
    const std::uint8_t* p = trees.getData(x, y);
    const std::uint8_t* q = bare.getData(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
}

class TreeCanopyIslandViews : public TreeCanopyAgainstEveryCard,
                              public ::testing::WithParamInterface<IslandView> {};

TEST_P(TreeCanopyIslandViews, TheFarWoodsReadAsEveryCardAsPlaced) {
    const IslandView& v = GetParam();
    look(v.eye, v.target);
    // Each picture against the bare land at its own reach: the ground's near
    // detail fades out at the cards' reach, and the land shaded either way
    // differs by more than a covered pixel's threshold.
    thinCards(false);
    cardsReach(5000.0f);
    const Kit::Surface8u bareNear = picture(false, false);
    const Kit::Surface8u asPlaced = picture(true, false);
    thinCards(true);
    cardsReach(firstStartReach);
    const Kit::Surface8u bare = picture(false, false);
    const Kit::Surface8u asDrawn = picture(true, true);
    save(sideBySide({&asPlaced, &asDrawn, &bare}), std::string("every_card_") + v.name);

    constexpr int block = 8;
    long farPixels = 0, coveredPlaced = 0, coveredDrawn = 0, woodedBlocks = 0;
    glm::dvec3 placedSum(0.0), drawnSum(0.0);
    double blockLevels = 0.0;
    for (int top = 0; top + block <= height; top += block)
        for (int left = 0; left + block <= width; left += block) {
            const float apart = groundDistance(glm::vec2(left, top) + 0.5f * float(block));
            if (apart < firstStartReach)
                continue;
            int covered = 0;
            glm::dvec3 placed(0.0), drawn(0.0);
            for (int y = top; y < top + block; ++y)
                for (int x = left; x < left + block; ++x) {
                    covered += coveredAt(asPlaced, bareNear, x, y);
                    coveredDrawn += coveredAt(asDrawn, bare, x, y);
                    const std::uint8_t* p = asPlaced.getData(x, y);
                    const std::uint8_t* q = asDrawn.getData(x, y);
                    placed += glm::dvec3(p[0], p[1], p[2]);
                    drawn += glm::dvec3(q[0], q[1], q[2]);
                }
            farPixels += block * block;
            coveredPlaced += covered;
            if (2 * covered < block * block)
                continue;
            ++woodedBlocks;
            placedSum += placed;
            drawnSum += drawn;
            const glm::dvec3 weights(0.299, 0.587, 0.114);
            blockLevels += std::abs(glm::dot(placed - drawn, weights)) / double(block * block);
        }
    ASSERT_GT(woodedBlocks, 20) << "far woods are in view";
    const double pixels = double(woodedBlocks * block * block);
    const glm::dvec3 placedMean = placedSum / pixels, drawnMean = drawnSum / pixels;
    const double placedShare = double(coveredPlaced) / double(farPixels);
    const double drawnShare = double(coveredDrawn) / double(farPixels);
    blockLevels /= double(woodedBlocks);
    std::cout << v.name << ": " << farPixels << " far pixels, " << woodedBlocks << " wooded blocks; covered "
              << placedShare << " as placed, " << drawnShare << " as drawn; mean colour " << placedMean.r << " "
              << placedMean.g << " " << placedMean.b << " as placed, " << drawnMean.r << " " << drawnMean.g << " "
              << drawnMean.b << " as drawn; blocks' brightness " << blockLevels << " levels apart\n";
    EXPECT_NEAR(drawnShare, placedShare, 0.05);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(drawnMean[channel], placedMean[channel], 6.0) << channel;
    EXPECT_LE(blockLevels, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Views, TreeCanopyIslandViews, ::testing::ValuesIn(islandViews),
                         [](const ::testing::TestParamInfo<IslandView>& info) { return std::string(info.param.name); });

} // namespace

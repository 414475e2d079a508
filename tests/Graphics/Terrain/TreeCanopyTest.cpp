// The far forests' canopy: what the tree store's squares reduce to, and the
// land drawn with it where the tree cards no longer reach.
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Support/Canvas.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"
#include "WoodPictures.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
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
// without plants. The share is exact; a tree's colour before light is the
// canopy of an untinted wood (tint 0.5, which the shading leaves as drawn)
// scaled as the cards scale it by its tint, and the colour is kept
// multiplied by the share.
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
    EXPECT_EQ(wood.a, 1.0f);
    // The stand-in tree is a green crown over a brown trunk.
    EXPECT_GT(wood.g, wood.r);
    EXPECT_GT(wood.g, wood.b);
    for (const ReduceCase& c : reduceCases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 got = at(c.square);
        EXPECT_NEAR(got.a, c.share, 1e-3f);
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
        ASSERT_EQ(texelOf({1, 1}).a, 1.0f);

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
        EXPECT_NEAR(texelOf({3, 2}).a, 0.5f, 1e-3f) << "the new wood shows";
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
// then the rest; and the chunks the store already holds are taken several a
// frame (the one in turn and takenAFrame more), so the woods in sight are in
// after a frame or two instead of one store chunk a frame.
TEST_F(TreeCanopyReduce, FillsTheChunksInViewFirstSeveralAFrame) {
    TreeCanopy canopy{glm::ivec2(2048, 1024)};
    // Over the first chunk, looking east along the map's first row of chunks.
    const glm::vec3 eye{256.0f, 300.0f, 128.0f};
    const Kit::Frustum view(glm::perspective(glm::radians(20.0f), 1.0f, 1.0f, 5000.0f) *
                            glm::lookAt(eye, glm::vec3(2048.0f, 0.0f, 128.0f), glm::vec3(0, 1, 0)));
    std::vector<std::vector<glm::ivec2>> asked;
    for (int frame = 0; frame < 3 && !canopy.filled(); ++frame) {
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
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::vector<glm::ivec2>{{0, 0}, {512, 0}, {1024, 0}, {1536, 0}}));
    EXPECT_EQ(asked[1], (std::vector<glm::ivec2>{{0, 512}, {512, 512}, {1024, 512}, {1536, 512}}));
    EXPECT_TRUE(canopy.filled());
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
        PlantGLTest::SetUp();
        BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>());
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        auto& settings = Util::Config::instance().performanceSettings;
        saved = settings.biomeTreeBillboardBoundary;
        world = std::make_unique<PlantTest::PlantWorld>(
            glm::ivec2(mapCells), std::vector<float>(size_t((mapCells + 1) * (mapCells + 1)), 20.0f));
        std::vector<PlantTest::Placed> wood;
        for (int z = 64; z < 192; ++z)
            for (int x = 64; x < 192; ++x) {
                const glm::ivec2 cell{x, z};
                wood.push_back({cell, 1.0f, 6.283f * noise(cell, 1), 8.0f + 4.0f * noise(cell, 2),
                                glm::vec3(0.3f, 0.45f, 0.25f) + 0.2f * noise(cell, 3)});
            }
        world->place("trees", wood);
        canopy = std::make_unique<TreeCanopy>(glm::ivec2(mapCells));
        canopy->cardThinning = gameThinning;
        canopy->update(*world);
        landPool = std::make_unique<LandMeshPool>(glm::ivec2(chunk + 1), world.get());
        forestPool = std::make_unique<ForestMeshPool>(glm::ivec2(chunk), world.get(), false);
        for (int z = 0; z < mapCells; z += chunk)
            for (int x = 0; x < mapCells; x += chunk) {
                auto ground = std::static_pointer_cast<LandMesh>(landPool->getMesh(glm::ivec2(chunk + 1), {x, 0, z}, 1));
                ground->performanceSettings = &settings;
                land.push_back(ground);
                auto trees = std::static_pointer_cast<Trees>(forestPool->getMesh(glm::ivec2(chunk), {x, 0, z}, 1));
                trees->thinning = gameThinning;
                forest.push_back(trees);
            }
        view = glm::lookAt(eyeAt, lookAt, glm::vec3(0, 1, 0));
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

    Kit::Surface8u picture(bool withCards, bool withCanopy) {
        for (auto& ground : land)
            ground->treeCanopy = withCanopy ? canopy.get() : nullptr;
        auto picture = paintWood({width, height}, view, projection, lighting, eyeAt, sky, [&] {
            drawLayer(land);
            if (withCards)
                drawLayer(forest);
        });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return picture;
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

// Where the cards end, the canopy has the colour they showed: the wood's
// middle drawn with cards reaching past it (and no canopy), and with the
// cards reaching short of it (the canopy alone), averaged over the wood's
// middle, are within 6 levels a channel (measured 5).
TEST_F(TreeCanopyPicture, AtTheCardsEdgeTheCanopyHasTheCardsColour) {
    cardsReach(1300.0f);
    const Kit::Surface8u cards = picture(true, false);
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

// The canopy as a player sees it against the cards it takes over from, drawn
// to the wood's far side as the game draws them: from near, where its crowns
// span a few pixels; from about a thousand units; and from high above. Over
// the wood's middle the canopy's mean colour is within 24 levels a channel
// of the cards' (measured: 11 near, 5 far, 22 from above, where the cards
// show more of the ground between them than the closed crowns do), and it
// reads as crowns as the cards do: the spread of brightness in blocks of 8
// pixels (see blockSpread) is at least half the cards' and at least 4
// levels, where a flat colour spreads under 1.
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
        view = glm::lookAt(v.eye, v.lookAt, glm::vec3(0, 1, 0));
        cardsReach(5000.0f);
        const Kit::Surface8u cards = picture(true, false);
        // The cards reaching as far as the nearest of the wood's middle: the
        // canopy alone there, whole and darkened as the cards end.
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

} // namespace

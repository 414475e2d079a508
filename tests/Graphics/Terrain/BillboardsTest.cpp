// Tree and shrub billboards: their view planes, what they ask for, when they
// draw and what they hand their programs.
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/CardBounds.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Shrubs.h"
#include "Graphics/Terrain/Biomes/ShrubsMeshPool.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/Biomes/ViewPlanes.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Graphics/Support/Canvas.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace Graphics::Terrain::Biomes;

constexpr int cells = 16;

class Billboards : public PlantGLTest {
protected:
    void SetUp() override {
        PlantGLTest::SetUp();
        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(cells),
                                                        std::vector<float>((cells + 1) * (cells + 1), 2.0f));
        world->place("trees", {{{4, 4}}});
        biomes = std::make_shared<PlantTest::PlantBiomes>();
        BiomeTextures::install(biomes);
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        pool = std::make_unique<ForestMeshPool>(glm::ivec2(cells), world.get(), false);
        trees = std::static_pointer_cast<Trees>(pool->getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
    }
    void TearDown() override {
        BiomeTextures::install(nullptr);
        PlantAtlases::install(nullptr);
    }

    // Draws the mesh into the small target from above; the number of pixels
    // it wrote.
    int drawnPixels(Biome& mesh) {
        canvas.paint(
            [&] {
                Kit::gl::ScopedMatrices matrices;
                const glm::vec3 eye(8.0f, 14.0f, -20.0f);
                lighting.eyePoint = eye;
                Kit::gl::setViewMatrix(glm::lookAt(eye, glm::vec3(8.0f, 4.0f, 6.0f), glm::vec3(0, 1, 0)));
                Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(50.0f), 1.0f, 0.5f, 200.0f));
                Kit::gl::setModelMatrix(glm::mat4(1.0f));
                mesh.draw(lighting);
            },
            glm::vec4(0.0f));
        return canvas.painted();
    }

    // What one draw of the mesh from `eye` (towards `target`, relative to
    // the camera's global offset) left: the pixels, the points handed to
    // the GPU and the triangles the geometry stage emitted.
    struct Drawn {
        int pixels = 0;
        uint64_t points = 0, triangles = 0;
        // The points the plant programs ran over: none when the chunk drew
        // the cards it kept (their geometry stage runs once a triangle).
        uint64_t pointsRun = 0;
    };
    Drawn drawFrom(Biome& mesh, glm::vec3 eye, glm::vec3 target, glm::ivec3 globalOffset = glm::ivec3(0)) {
        Drawn drawn;
        GLuint queries[3];
        glGenQueries(3, queries);
        canvas.paint(
            [&] {
                Kit::gl::ScopedMatrices matrices;
                lighting.eyePoint = eye;
                lighting.cameraGlobalOffset = globalOffset;
                Kit::gl::setViewMatrix(glm::lookAt(eye, target, glm::vec3(0, 1, 0)));
                Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(50.0f), 1.0f, 0.5f, 200.0f));
                Kit::gl::setModelMatrix(glm::mat4(1.0f));
                glBeginQuery(GL_VERTICES_SUBMITTED, queries[0]);
                glBeginQuery(GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED, queries[1]);
                glBeginQuery(GL_GEOMETRY_SHADER_INVOCATIONS, queries[2]);
                mesh.draw(lighting);
                glEndQuery(GL_GEOMETRY_SHADER_INVOCATIONS);
                glEndQuery(GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED);
                glEndQuery(GL_VERTICES_SUBMITTED);
            },
            glm::vec4(0.0f));
        GLuint64 points = 0, triangles = 0, invocations = 0;
        glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &points);
        glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &triangles);
        glGetQueryObjectui64v(queries[2], GL_QUERY_RESULT, &invocations);
        glDeleteQueries(3, queries);
        lighting.cameraGlobalOffset = glm::ivec3(0);
        drawn.pixels = canvas.painted();
        drawn.points = points;
        drawn.triangles = triangles;
        drawn.pointsRun = invocations == points ? points : 0;
        return drawn;
    }

    // The first `count` indices of the mesh's index buffer, in the order
    // the sort handed them (the buffer holds them backwards: nearest first).
    static std::vector<uint16_t> storedIndices(Biome& mesh, int count) {
        std::vector<uint16_t> stored(size_t(std::max(count, 0)));
        if (count > 0)
            mesh.geometry->getIndexVbo()->getBufferSubData(0, stored.size() * 2, stored.data());
        std::reverse(stored.begin(), stored.end());
        return stored;
    }

    // A mesh of the same chunk on a world with a tree in every cell: every
    // point may draw, whether or not the chunk knows yet which hold a plant.
    std::shared_ptr<Trees> everyCellPlanted() {
        fullWorld = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(cells),
                                                            std::vector<float>((cells + 1) * (cells + 1), 2.0f));
        std::vector<PlantTest::Placed> all;
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                all.push_back({{x, z}});
        fullWorld->place("trees", all);
        fullPool = std::make_unique<ForestMeshPool>(glm::ivec2(cells), fullWorld.get(), false);
        auto mesh = std::static_pointer_cast<Trees>(fullPool->getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
        mesh->fetchDataTextures(*fullWorld);
        return mesh;
    }

    // Draws the mesh once and waits for the GPU, so that the chunk knows
    // which of its points hold a plant from its next draw on.
    void learnPlants(Biome& mesh) {
        drawFrom(mesh, {8, 14, -20}, {8, 4, 6});
        glFinish();
    }

    std::vector<glm::u8vec4> picture() const {
        std::vector<glm::u8vec4> pixels;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                pixels.push_back(canvas.at(x, y));
        return pixels;
    }

    std::unique_ptr<PlantTest::PlantWorld> world, fullWorld;
    std::unique_ptr<ForestMeshPool> fullPool;
    std::shared_ptr<PlantTest::PlantBiomes> biomes;
    std::unique_ptr<ForestMeshPool> pool;
    std::shared_ptr<Trees> trees;
    Canvas canvas{64, 64};
    Graphics::Lighting lighting;
};

// The 36 directions worked out here on their own: the octahedral square's
// point (0.2 j, 0.2 i) lifted onto the hemisphere, the right axis level and
// square to it, the up axis completing them.
struct Plane {
    glm::vec3 normal, right, up;
};
Plane expectedPlane(int k) {
    const float u = 0.2f * float(k % 6), v = 0.2f * float(k / 6);
    const float x = u - v, z = u + v - 1.0f;
    const glm::vec3 normal = glm::normalize(glm::vec3(x, 1.0f - std::abs(x) - std::abs(z), z));
    const glm::vec3 right = glm::normalize(glm::vec3(normal.z, 0.0f, -normal.x));
    return {normal, right, glm::normalize(glm::cross(normal, right))};
}

void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f) << what << " is (" << actual.x << ", " << actual.y
                                                              << ", " << actual.z << ")";
}

TEST_F(Billboards, ViewPlanesMatchAnIndependentComputationOnEveryTreeProgram) {
    for (const char* shader : {Trees::vertexShader, Trees::amongModelsShader})
        for (const bool multi : {false, true}) {
            const auto program = Biome::plantProgram(shader, multi);
            for (int k = 0; k < viewCount; ++k) {
                const auto expected = expectedPlane(k);
                const std::string normal = fmt::format("PLANE_NORMALS[{}]", k), right = fmt::format("PLANE_RIGHTS[{}]", k),
                                  up = fmt::format("PLANE_UPS[{}]", k);
                expectNear(uniformVec3(program, normal), expected.normal, normal + " of " + shader);
                expectNear(uniformVec3(program, right), expected.right, right + " of " + shader);
                expectNear(uniformVec3(program, up), expected.up, up + " of " + shader);
            }
        }
    const auto program = trees->program;
    expectNear(uniformVec3(program, "PLANE_NORMALS[0]"), {0, 0, -1}, "normal 0");
    expectNear(uniformVec3(program, "PLANE_RIGHTS[0]"), {-1, 0, 0}, "right 0");
    expectNear(uniformVec3(program, "PLANE_UPS[0]"), {0, 1, 0}, "up 0");
    // No view looks straight down. The four around the middle of the square
    // come nearest, 14 and 21 on its diagonal among them, all equally near.
    std::vector<int> nearest;
    float highest = 0.0f;
    for (int k = 0; k < viewCount; ++k)
        highest = std::max(highest, uniformVec3(program, fmt::format("PLANE_NORMALS[{}]", k)).y);
    for (int k = 0; k < viewCount; ++k)
        if (uniformVec3(program, fmt::format("PLANE_NORMALS[{}]", k)).y > highest - 1e-6f)
            nearest.push_back(k);
    EXPECT_LT(highest, 0.99f);
    EXPECT_EQ(nearest, (std::vector<int>{14, 15, 20, 21}));
}

TEST_F(Billboards, ViewPlanesAreSetOncePerKind) {
    // Wipe the planes of both tree programs: a second tree mesh leaves them.
    const std::vector<glm::vec3> zeros(viewCount, glm::vec3(0.0f));
    for (const bool multi : {false, true})
        Biome::plantProgram(Trees::vertexShader, multi)->uniform("PLANE_NORMALS", zeros.data(), viewCount);
    ForestMeshPool another(glm::ivec2(cells), world.get(), true);
    const auto second = std::static_pointer_cast<Trees>(another.getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
    EXPECT_NE(second->program, trees->program) << "the multi-view flag picks the other program";
    for (const bool multi : {false, true})
        expectNear(uniformVec3(Biome::plantProgram(Trees::vertexShader, multi), "PLANE_NORMALS[0]"), glm::vec3(0.0f),
                   "a wiped normal");
    for (const bool multi : {false, true})
        setViewPlanes(Biome::plantProgram(Trees::vertexShader, multi));

    // The shrubs have their own programs, set by their first mesh.
    ShrubsMeshPool shrubPool(glm::ivec2(cells), world.get(), false);
    shrubPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1);
    for (const bool multi : {false, true}) {
        const auto program = Biome::plantProgram(Shrubs::vertexShader, multi);
        EXPECT_NE(program, Biome::plantProgram(Trees::vertexShader, multi));
        expectNear(uniformVec3(program, "PLANE_NORMALS[0]"), {0, 0, -1}, "shrub normal 0");
        expectNear(uniformVec3(program, "PLANE_UPS[21]"), expectedPlane(21).up, "shrub up 21");
    }
}

TEST_F(Billboards, EachKindAsksForItsFourStoresInOrder) {
    ShrubsMeshPool shrubPool(glm::ivec2(cells), world.get(), false);
    auto shrubs = shrubPool.getMesh(glm::ivec2(cells), {128, 0, 256}, 1);
    trees->chunkPosition = {128, 0, 256};
    struct Expected {
        std::string name;
        int resolution, index;
    };
    auto check = [](Mesh& mesh, const std::vector<Expected>& expected) {
        const auto requests = mesh.dataTextureRequests();
        ASSERT_EQ(requests.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(requests[i].layerName, expected[i].name);
            EXPECT_EQ(requests[i].resolution, expected[i].resolution);
            EXPECT_EQ(requests[i].textureIndex, expected[i].index);
            EXPECT_EQ(requests[i].chunk, glm::ivec2(128, 256));
            EXPECT_FALSE(requests[i].shared);
            EXPECT_FALSE(requests[i].framebuffer);
        }
    };
    for (const int resolution : {1, -4, 8}) {
        SCOPED_TRACE(resolution);
        trees->setResolution(resolution);
        shrubs->setResolution(resolution);
        check(*trees, {{"plants", resolution, 0}, {"trees", 0, 0}, {"trees", 0, 1}, {"rockProperties", 0, 0}});
        check(*shrubs, {{"plants", resolution, 0}, {"shrubs", resolution, 0}, {"shrubs", resolution, 1},
                        {"rockProperties", 0, 0}});
    }
}

TEST_F(Billboards, AMeshWithoutAllFourAnswersDrawsNothingAndKeepsItsStep) {
    for (const auto& request : trees->dataTextureRequests()) {
        SCOPED_TRACE(request.layerName + " " + std::to_string(request.textureIndex));
        world->missing = {{request.layerName, request.textureIndex, request.chunk.x, request.chunk.y}};
        trees->fetchDataTextures(*world);
        EXPECT_FALSE(trees->isReady());
        const uint32_t step = trees->step;
        EXPECT_EQ(drawnPixels(*trees), 0);
        EXPECT_EQ(trees->step, step);
    }
    world->missing.clear();
    trees->fetchDataTextures(*world);
    const uint32_t step = trees->step;
    EXPECT_GT(drawnPixels(*trees), 20) << "the tree at (4, 4) is drawn";
    EXPECT_EQ(trees->step, step + 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Billboards, SamplersKeepTheirOwnUnitsAndTheCoordinatorIsOptional) {
    trees->fetchDataTextures(*world);
    constexpr int coordinatorUnit = 4 + 3;
    auto sentinel = Kit::gl::Texture2d::create(1, 1);
    auto boundAt = [](int unit) {
        GLint name = 0;
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        glActiveTexture(GL_TEXTURE0);
        return GLuint(name);
    };

    // Without a coordinator the unit after the atlases is left alone.
    sentinel->bind(coordinatorUnit);
    drawnPixels(*trees);
    EXPECT_EQ(trees->program, trees->ownProgram);
    EXPECT_EQ(boundAt(coordinatorUnit), sentinel->getId());
    // The data textures and the colour variations are read once, into the
    // chunk's cards, not by the program that draws them.
    const std::vector<std::pair<std::string, int>> units{
        {"coloursTexture", 4}, {"normalsTexture", 5}, {"coordinatesTexture", 6}};
    for (const auto& [name, unit] : units)
        EXPECT_EQ(uniformInt(trees->program, name), unit) << name;
    EXPECT_EQ(biomes->bufferBinds, 1);

    // With one whose marks reach the chunk, its image sits there during the
    // draw and is unbound after; the tree shows until a model marks its
    // cell (4, 4) there.
    Graphics::DrawCoordinator coordinator(glm::ivec2(16), glm::ivec2(64));
    coordinator.clear();
    coordinator.add({2, 2});
    trees->drawCoordinator = &coordinator;
    EXPECT_GT(drawnPixels(*trees), 20);
    EXPECT_EQ(trees->program, trees->amongModelsProgram);
    EXPECT_NE(trees->amongModelsProgram, trees->ownProgram);
    EXPECT_EQ(uniformInt(trees->program, "drawCoordinatorTexture"), coordinatorUnit);
    EXPECT_EQ(boundAt(coordinatorUnit), 0u);
    const uint8_t marked = 255;
    glTextureSubImage2D(coordinator.getTexture()->getId(), 0, 4 - 2, 4 - 2, 1, 1, GL_RED, GL_UNSIGNED_BYTE, &marked);
    EXPECT_EQ(drawnPixels(*trees), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The program that reads the models' marks draws only the chunks whose
// cells the marks may reach: the software rasteriser pays for the read at
// every point otherwise, marks or none. The chunk's cells run from 0 to 15;
// the image is 64 cells a side from its first coordinate.
TEST_F(Billboards, OnlyAChunkTheModelsMarksMayReachReadsThem) {
    trees->fetchDataTextures(*world);
    struct Case {
        const char* what;
        std::vector<glm::ivec2> coordinates;
        bool reads;
    };
    const Case cases[] = {
        {"no model drawn this frame", {}, false},
        {"marks from the chunk's last cell on", {{15, 15}}, true},
        {"marks from the cell past the chunk on", {{16, 0}}, false},
        {"marks that end at the chunk's first cell", {{-63, -63}}, true},
        {"marks that end before it", {{-64, 0}}, false},
    };
    for (const Case& c : cases) {
        Graphics::DrawCoordinator coordinator(glm::ivec2(16), glm::ivec2(64));
        coordinator.clear();
        for (const glm::ivec2 at : c.coordinates)
            coordinator.add(at);
        trees->drawCoordinator = &coordinator;
        EXPECT_GT(drawnPixels(*trees), 20) << c.what << ": the tree shows, no cell is marked";
        EXPECT_EQ(trees->program, c.reads ? trees->amongModelsProgram : trees->ownProgram) << c.what;
    }
    trees->drawCoordinator = nullptr;
}

TEST_F(Billboards, TransitionsAreReadInPlaceFromThePerformanceSettings) {
    trees->fetchDataTextures(*world);
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    EXPECT_EQ(&trees->billboardTransition(), &settings.biomeTreeBillboardBoundary);
    EXPECT_EQ(&trees->modelTransition(), &settings.biomeTreeModelBillboardBoundary);
    settings.biomeTreeBillboardBoundary.start = 5.0f;
    settings.biomeTreeBillboardBoundary.length = 2.0f;
    // The tree stands 20 cells away: past a fade that ends at 5 nothing shows.
    EXPECT_EQ(drawnPixels(*trees), 0);
    EXPECT_FLOAT_EQ(uniformFloat(trees->program, "transitionInStart"), 5.0f);
    EXPECT_FLOAT_EQ(uniformFloat(trees->program, "transitionInLength"), 2.0f);
    settings.biomeTreeBillboardBoundary = saved;
    EXPECT_GT(drawnPixels(*trees), 20);
}

TEST_F(Billboards, SortedIndicesReplaceThePointOrderOfThatMeshOnly) {
    auto indices = sequentialIndices(glm::ivec2(cells));
    std::reverse(indices.begin(), indices.end());
    auto other = std::static_pointer_cast<Trees>(pool->getMesh(glm::ivec2(cells), {cells, 0, 0}, 1));
    trees->bufferIndices(indices);
    std::vector<uint16_t> untouched(indices.size());
    other->geometry->getIndexVbo()->getBufferSubData(0, untouched.size() * 2, untouched.data());
    EXPECT_EQ(storedIndices(*trees, int(indices.size())), indices);
    EXPECT_EQ(untouched, sequentialIndices(glm::ivec2(cells)));
}

// The draw leaves out the points too far from the eye to show: a point whose
// cell comes within the fade's end of the eye in three dimensions is always
// handed on, in the order the depth sort gave, wherever the camera's global
// offset puts the chunk, with no measure of the chunk's distance (as a mesh
// outside the display), with the display's measure of its box, and with the
// display's mark for none. A tree inside the fade shows, one beyond it does not.
TEST_F(Billboards, PointsBeyondTheFadeAreLeftOutAndEveryPointThatMayShowIsKeptInOrder) {
    constexpr float ground = 2.0f;
    struct Case {
        glm::vec3 eye; // in world cells
        glm::ivec3 globalOffset;
        float fadeEnd;
        bool treeShows; // the tree at (4, 4), its foot at the cell's middle
    };
    const Case cases[] = {
        {{8, 14, -20}, {0, 0, 0}, 200.0f, true},
        {{8, 14, -20}, {0, 0, 0}, 28.0f, true},
        {{8, 14, -20}, {0, 0, 0}, 24.0f, false},
        {{8, 14, -20}, {5, 0, -7}, 28.0f, true},
        {{8, 14, -20}, {40, 0, -40}, 28.0f, true},
        // At the ground's height the distance across the ground is all of it.
        {{4.5f, 2, -20}, {0, 0, 0}, 25.0f, true},
        {{4.5f, 2, -20}, {-3, 0, 9}, 24.0f, false},
        {{-30, 30, 4}, {-16, 0, 16}, 48.0f, true},
        {{-30, 30, 4}, {-16, 0, 16}, 44.0f, false},
        {{40, 6, 40}, {0, 0, 0}, 30.0f, false},
        {{4.5f, 40, 3.5f}, {0, 0, 0}, 39.0f, true},
        {{4.5f, 40, 3.5f}, {0, 0, 0}, 37.0f, false},
        // High above a fade that ends short of the ground: nothing can show.
        {{4.5f, 40, -4}, {0, 0, 0}, 20.0f, false},
        {{20, 60, 20}, {7, 0, 7}, 45.0f, false},
    };
    trees->fetchDataTextures(*world);
    // Which points are kept is seen on a chunk planted in every cell; the
    // tree that shows or not is the one at (4, 4).
    const auto full = everyCellPlanted();
    learnPlants(*full);
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    // A reversed order: what is kept must keep it.
    auto order = sequentialIndices(glm::ivec2(cells));
    std::reverse(order.begin(), order.end());
    trees->bufferIndices(order);
    full->bufferIndices(order);
    bool someLeftOut = false;
    size_t keptWithoutMeasure = 0, keptWithMeasure = 0;
    for (const Case& c : cases)
      for (const int measure : {0, 1, 2}) {
        // The distance from the eye to the chunk's box, as the display
        // measures it: the chunk's 16 x 16 square at the ground's height.
        const glm::vec3 inBox(std::clamp(c.eye.x, 0.0f, float(cells)), ground, std::clamp(c.eye.z, 0.0f, float(cells)));
        trees->setDetail(measure == 0 ? 0.0f : measure == 1 ? glm::distance(c.eye, inBox) : 99999.0f);
        full->setDetail(trees->getDetail());
        SCOPED_TRACE(fmt::format("eye ({}, {}, {}) offset ({}, {}) fade end {} chunk distance {}", c.eye.x, c.eye.y,
                                 c.eye.z, c.globalOffset.x, c.globalOffset.z, c.fadeEnd, trees->getDetail()));
        settings.biomeTreeBillboardBoundary.start = c.fadeEnd;
        settings.biomeTreeBillboardBoundary.length = 1.0f;
        const glm::vec3 relative = c.eye - glm::vec3(c.globalOffset);
        const glm::vec3 target = glm::vec3(4.5f, ground, 4.5f) - glm::vec3(c.globalOffset);
        const Drawn drawn = drawFrom(*trees, relative, target, c.globalOffset);
        const Drawn everyCell = drawFrom(*full, relative, target, c.globalOffset);
        EXPECT_EQ(everyCell.points, uint64_t(full->drawnPoints()));
        const auto kept = storedIndices(*full, full->drawnPoints());
        // In the sort's order: each kept index comes later in it than the last.
        auto from = order.begin();
        for (const uint16_t index : kept) {
            from = std::find(from, order.end(), index);
            ASSERT_NE(from, order.end()) << "index " << index << " out of the sort's order";
        }
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // The nearest place in the cell a plant's foot could stand.
                const glm::vec3 nearest(std::clamp(c.eye.x, float(x), float(x + 1)), ground,
                                        std::clamp(c.eye.z, float(z), float(z + 1)));
                const bool kept_ = std::find(kept.begin(), kept.end(), uint16_t(z * cells + x)) != kept.end();
                if (glm::distance(c.eye, nearest) < c.fadeEnd)
                    EXPECT_TRUE(kept_) << "cell (" << x << ", " << z << ") may show but was left out";
            }
        someLeftOut = someLeftOut || kept.size() < order.size();
        (measure == 1 ? keptWithMeasure : keptWithoutMeasure) += measure == 2 ? 0 : kept.size();
        if (c.treeShows)
            EXPECT_GT(drawn.pixels, 20);
        else
            EXPECT_EQ(drawn.pixels, 0);
      }
    EXPECT_TRUE(someLeftOut) << "no case left any point out";
    EXPECT_LT(keptWithMeasure, keptWithoutMeasure) << "the height above the chunk left nothing more out";
    settings.biomeTreeBillboardBoundary = saved;
}

// The kept points follow the eye once it has moved far enough to bring
// points into reach, and follow a new depth order at once; an unchanged
// order is not written again.
TEST_F(Billboards, TheKeptPointsFollowTheEyeAndEachNewOrder) {
    // Every point holds a tree: the points kept are those in reach.
    const auto trees = everyCellPlanted();
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    settings.biomeTreeBillboardBoundary.start = 10.0f;
    const glm::vec3 target(8.0f, 2.0f, 8.0f);
    // From beyond the chunk's far corner, nothing is in reach.
    EXPECT_EQ(drawFrom(*trees, {40, 3, 40}, target).points, 0u);
    EXPECT_EQ(trees->drawnPoints(), 0);
    // Over the chunk's middle everything is.
    EXPECT_EQ(drawFrom(*trees, {8, 3, 8}, target).points, uint64_t(cells * cells));
    // Back beside the tree at (4, 4): a part, the tree among it, drawn.
    const Drawn near = drawFrom(*trees, {-4, 3, 4}, {4.5f, 2.0f, 4.5f});
    EXPECT_GT(near.points, 0u);
    EXPECT_LT(near.points, uint64_t(cells * cells));
    EXPECT_GT(near.pixels, 20);

    // A new order is kept in its own order at once.
    auto order = sequentialIndices(glm::ivec2(cells));
    std::rotate(order.begin(), order.begin() + 37, order.end());
    trees->bufferIndices(order);
    const auto kept = storedIndices(*trees, trees->drawnPoints());
    ASSERT_EQ(kept.size(), size_t(near.points));
    auto from = order.begin();
    for (const uint16_t index : kept) {
        from = std::find(from, order.end(), index);
        ASSERT_NE(from, order.end()) << "index " << index << " out of the new order";
    }
    // The same order again leaves the buffer as it is: a mark written over
    // it stays.
    const std::vector<uint16_t> mark{uint16_t(cells * cells - 1)};
    trees->geometry->getIndexVbo()->bufferSubData(0, 2, mark.data());
    trees->bufferIndices(order);
    EXPECT_EQ(storedIndices(*trees, 1), mark);
    settings.biomeTreeBillboardBoundary = saved;
}

// A thinned chunk's list, walked from the last lattice it was thinned to as
// the eye moves, is the list a new chunk would make from the same eye and
// order, whatever the eye did before: out and back, and a new order while
// near or far. Far out only points of the level's lattice are kept.
TEST_F(Billboards, AThinnedChunksPointsFollowTheEyeOutAndBackAsAFreshChunksWould) {
    constexpr Biome::Thinning thinning{2.0f, 0.25f, 4};
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    settings.biomeTreeBillboardBoundary.start = 1000.0f;
    trees->fetchDataTextures(*world);
    trees->thinning = thinning;
    auto order = sequentialIndices(glm::ivec2(cells));
    std::reverse(order.begin(), order.end());
    trees->bufferIndices(order);
    const glm::vec3 target(8.0f, 2.0f, 8.0f);
    struct Step {
        glm::vec3 eye;
        int rotateOrder; // a new order first, turned by this many points
        // The lattice every kept point lies on: the level 8 units (the
        // list's slack) nearer than the chunk's nearest cell.
        int farLevel;
    };
    const Step steps[] = {
        {{8, 3, 8}, 0, 0},    {{8, 3, -12}, 0, 2}, {{8, 3, -60}, 0, 4}, {{8, 3, -20}, 0, 3},
        {{8, 3, -60}, 29, 4}, {{8, 3, 8}, 0, 0},   {{8, 3, -6}, 0, 0},  {{8, 3, 7}, 41, 0},
        {{8, 3, -12}, 0, 2},  {{8, 3, -60}, 0, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(fmt::format("eye ({}, {}, {}), order turned by {}", step.eye.x, step.eye.y, step.eye.z,
                                 step.rotateOrder));
        if (step.rotateOrder > 0) {
            std::rotate(order.begin(), order.begin() + step.rotateOrder, order.end());
            trees->bufferIndices(order);
        }
        drawFrom(*trees, step.eye, target);
        const auto kept = storedIndices(*trees, trees->drawnPoints());

        ForestMeshPool freshPool(glm::ivec2(cells), world.get(), false);
        const auto fresh = std::static_pointer_cast<Trees>(freshPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
        fresh->fetchDataTextures(*world);
        fresh->thinning = thinning;
        fresh->bufferIndices(order);
        drawFrom(*fresh, step.eye, target);
        EXPECT_EQ(kept, storedIndices(*fresh, fresh->drawnPoints()));
        EXPECT_FALSE(kept.empty());
        const unsigned mask = (1u << unsigned(step.farLevel)) - 1u;
        for (const uint16_t index : kept)
            EXPECT_EQ((unsigned(index % cells) | unsigned(index / cells)) & mask, 0u) << "index " << index;
    }
    settings.biomeTreeBillboardBoundary = saved;
}

// Once the chunk knows which of its points hold a plant, a point that can
// never draw is no longer handed on: unthinned, only the planted points;
// thinned, also a lattice point whose square (at the coarsest level it may
// stand for one) holds a plant. A plant placed later draws at once, every
// point being handed on again until the new marks are back, and its point
// then stays.
TEST_F(Billboards, PointsThatCanNeverDrawAreLeftOutOnceThePlantsAreKnown) {
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    settings.biomeTreeBillboardBoundary.start = 1000.0f;
    const auto index = [](int x, int z) { return uint16_t(z * cells + x); };
    const auto sortedKept = [&] {
        auto kept = storedIndices(*trees, trees->drawnPoints());
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    const glm::vec3 eye(8.0f, 14.0f, -20.0f), target(8.0f, 4.0f, 6.0f);
    world->place("trees", {{{4, 4}}, {{9, 6}}});
    trees->fetchDataTextures(*world);
    learnPlants(*trees);
    const Drawn planted = drawFrom(*trees, eye, target);
    EXPECT_EQ(planted.points, 2u);
    EXPECT_EQ(sortedKept(), (std::vector<uint16_t>{index(4, 4), index(9, 6)}));
    EXPECT_GT(planted.pixels, 20);

    // Thinned, from where the chunk's near edge stands at level 2: (0, 0)
    // and (8, 0) stand for squares holding the trees, (4, 0) and (12, 0) for
    // empty ones; every point kept stands for a square holding one.
    constexpr Biome::Thinning thinning{2.0f, 0.25f, 4};
    trees->thinning = thinning;
    drawFrom(*trees, {8.0f, 3.0f, -12.0f}, target);
    const auto thinned = sortedKept();
    const auto keeps = [&](int x, int z) { return std::binary_search(thinned.begin(), thinned.end(), index(x, z)); };
    EXPECT_TRUE(keeps(0, 0) && keeps(8, 0));
    EXPECT_FALSE(keeps(4, 0) || keeps(12, 0));
    for (const uint16_t point : thinned) {
        const glm::ivec2 grid(point % cells, point / cells);
        const int level = DrawnPoints::latticeOf(thinning, grid);
        const auto holds = [&](glm::ivec2 tree) { return (tree >> level) == (grid >> level); };
        EXPECT_TRUE(holds({4, 4}) || holds({9, 6})) << "point (" << grid.x << ", " << grid.y << ")";
    }
    trees->thinning = {};

    world->place("trees", {{{4, 4}}, {{9, 6}}, {{12, 12}}});
    trees->fetchDataTextures(*world);
    drawFrom(*trees, eye, target);
    const auto fresh = sortedKept();
    EXPECT_TRUE(std::binary_search(fresh.begin(), fresh.end(), index(12, 12))) << "the new tree's point was left out";
    glFinish();
    EXPECT_EQ(drawFrom(*trees, eye, target).points, 3u);
    EXPECT_EQ(sortedKept(), (std::vector<uint16_t>{index(4, 4), index(9, 6), index(12, 12)}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    settings.biomeTreeBillboardBoundary = saved;
}

// A billboard wholly beside the window emits nothing from the geometry
// stage, and one with any part in the window still draws: turning the view
// away from the tree at (4, 4) step by step, on both programs.
TEST_F(Billboards, OnlyBillboardsWhollyBesideTheWindowAreLeftBeforeTheRasteriser) {
    trees->fetchDataTextures(*world);
    ForestMeshPool multiPool(glm::ivec2(cells), world.get(), true);
    const auto multi = std::static_pointer_cast<Trees>(multiPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
    multi->fetchDataTextures(*world);
    const glm::vec3 eye(4.5f, 8.0f, -16.0f);
    for (const auto& mesh : {trees, multi})
        // Sideways and upwards, from looking at the tree to looking well past it.
        for (const glm::vec3 turn : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)}) {
            int whole = 0;
            bool sawEdge = false;
            for (int step = 0; step <= 12; ++step) {
                const glm::vec3 target = glm::vec3(4.5f, 6.0f, 4.5f) + turn * (2.0f * float(step));
                SCOPED_TRACE(fmt::format("looking at ({}, {}, {})", target.x, target.y, target.z));
                const Drawn drawn = drawFrom(*mesh, eye, target);
                if (step == 0)
                    whole = drawn.pixels;
                if (drawn.pixels > 0)
                    EXPECT_GT(drawn.triangles, 0u);
                // The window's edge cuts the tree: less than half of it shows.
                sawEdge = sawEdge || (drawn.pixels > 0 && drawn.pixels < whole / 2);
                if (step == 12) {
                    EXPECT_EQ(drawn.pixels, 0);
                    EXPECT_EQ(drawn.triangles, 0u) << "a tree out of view reached the rasteriser";
                }
            }
            EXPECT_GT(whole, 100);
            EXPECT_TRUE(sawEdge) << "no view cut the tree at the window's edge";
        }
}

// While the camera stands still a chunk draws the cards it kept: its points
// run through the plant programs on the first frame (drawn) and the second
// (drawn and kept), and from the third on the kept cards show the same
// picture with no point run. Anything the cards are made from changing has
// the points drawn again, and kept again once it holds for a frame; new
// plants under a still camera are kept as they are first drawn. On both
// programs.
TEST_F(Billboards, AStillCameraDrawsTheCardsItKeptAsTheyWereDrawn) {
    trees->fetchDataTextures(*world);
    ForestMeshPool multiPool(glm::ivec2(cells), world.get(), true);
    const auto multi = std::static_pointer_cast<Trees>(multiPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1));
    multi->fetchDataTextures(*world);
    auto& settings = Util::Config::instance().performanceSettings;
    const auto saved = settings.biomeTreeBillboardBoundary;
    glm::vec3 eye(4.5f, 8.0f, -16.0f), target(4.5f, 6.0f, 4.5f);
    glm::ivec3 globalOffset(0);
    struct Change {
        const char* what;
        std::function<void()> make;
        bool cameraOrSettings;
    };
    const Change changes[] = {
        {"the view turned", [&] { target.x += 1.0f; }, true},
        {"the eye moved", [&] { eye.z -= 0.01f; }, true},
        {"the camera's offset moved, the eye with it",
         [&] { globalOffset.x += 8, eye.x -= 8.0f, target.x -= 8.0f; }, true},
        {"a new fade", [&] { settings.biomeTreeBillboardBoundary.start += 1.0f; }, true},
        {"a tree planted",
         [&] {
             world->place("trees", {{{4, 4}}, {{6, 5}}});
             for (const auto& mesh : {trees, multi})
                 mesh->fetchDataTextures(*world);
         },
         false},
    };
    for (const auto& mesh : {trees, multi}) {
        SCOPED_TRACE(mesh == multi ? "blended views" : "one view");
        const auto still = [&](const char* what, bool cameraOrSettings) {
            SCOPED_TRACE(what);
            const uint64_t captures = mesh->capturedCards()->captures();
            EXPECT_GT(drawFrom(*mesh, eye, target, globalOffset).pointsRun, 0u) << "the points drawn";
            // New plants under a still camera are kept at once (and again
            // once the chunk knows which of its points hold one, which may
            // be at once too).
            EXPECT_EQ(mesh->capturedCards()->captures(), captures + (cameraOrSettings ? 0 : 1));
            glFinish();
            const Drawn second = drawFrom(*mesh, eye, target, globalOffset);
            const auto drawn = picture();
            const uint64_t kept = mesh->capturedCards()->captures();
            if (cameraOrSettings) {
                EXPECT_GT(second.pointsRun, 0u) << "the points drawn";
                EXPECT_EQ(kept, captures + 1);
            }
            for (int frame = 0; frame < 2; ++frame) {
                const Drawn again = drawFrom(*mesh, eye, target, globalOffset);
                EXPECT_EQ(again.pointsRun, 0u) << "the points drawn while the kept cards hold";
                EXPECT_GT(again.pixels, 20);
                EXPECT_EQ(picture(), drawn) << "the kept cards draw another picture";
            }
            EXPECT_EQ(mesh->capturedCards()->captures(), kept);
            return second.pixels;
        };
        learnPlants(*mesh);
        int pixels = still("first frames", true);
        for (const Change& change : changes) {
            change.make();
            const int now = still(change.what, change.cameraOrSettings);
            if (!change.cameraOrSettings) {
                EXPECT_GT(now, pixels) << "the new tree shows";
            }
            pixels = now;
        }
        world->place("trees", {{{4, 4}}});
        for (const auto& each : {trees, multi})
            each->fetchDataTextures(*world);
        settings.biomeTreeBillboardBoundary = saved;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Drawn between the land's two passes, the cards mark the pixels they cover
// in the target's second output, which the land's marking reads (> 0.5) to
// leave those pixels unshaded: a tree card drawn into a target with a mark
// beside its colour marks exactly the pixels it coloured, its screen door's
// holes and the pixels beside its picture left unmarked.
TEST_F(Billboards, ATreeCardMarksExactlyThePixelsItDraws) {
    trees->fetchDataTextures(*world);
    Kit::gl::Texture2d::Format single;
    single.internalFormat(GL_R8).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
    const auto marks = Kit::gl::Texture2d::create(canvas.width, canvas.height, single);
    const GLuint target = canvas.framebuffer->getId();
    glNamedFramebufferTexture(target, GL_COLOR_ATTACHMENT1, marks->getId(), 0);
    const GLenum outputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glNamedFramebufferDrawBuffers(target, 2, outputs);
    const int drawn = drawnPixels(*trees);
    glNamedFramebufferDrawBuffer(target, GL_COLOR_ATTACHMENT0);
    glNamedFramebufferTexture(target, GL_COLOR_ATTACHMENT1, 0, 0);
    ASSERT_GT(drawn, 20) << "the tree at (4, 4) is drawn";

    std::vector<std::uint8_t> marked(std::size_t(canvas.width * canvas.height));
    glGetTextureImage(marks->getId(), 0, GL_RED, GL_UNSIGNED_BYTE, GLsizei(marked.size()), marked.data());
    int wrong = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const bool coloured = canvas.at(x, y) != glm::u8vec4(0);
            const bool mark = marked[std::size_t(y * canvas.width + x)] > 127;
            wrong += coloured != mark ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0) << "of " << drawn << " pixels drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A card is drawn over the part of its view its picture covers, found from
// the colour atlas: for the stand-in tree (a crown about (0.5, 0.38) of
// radius 0.34 and a trunk from 0.6 down to the foot, rows from the top) that
// part runs across from 0.16 to 0.84 and up from the foot to 0.96, to a
// texel. A picture with nothing in it draws nothing.
TEST_F(Billboards, ACardCoversOnlyThePartOfItsViewItsPictureHolds) {
    struct Case {
        const char* name;
        std::vector<glm::u8vec4> picture;
        glm::vec4 bounds; // left, foot, right, top
        bool draws;
    };
    const std::vector<Case> cases{
        {"tree", PlantTest::treeDrawing(), {0.16f, 0.0f, 0.84f, 0.96f}, true},
        {"clear", std::vector<glm::u8vec4>(PlantTest::atlasSide * PlantTest::atlasSide, glm::u8vec4(0)), glm::vec4(0.0f),
         false},
    };
    const float texel = 1.0f / float(PlantTest::atlasSide - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto atlases = std::make_shared<PlantTest::PlantAtlasesStandIn>();
        atlases->colours = PlantTest::atlasLayer(c.picture);
        PlantAtlases::install(atlases);
        trees->fetchDataTextures(*world);
        EXPECT_EQ(drawnPixels(*trees) > 20, c.draws);
        GLint buffer = 0;
        glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, CardBounds::binding, &buffer);
        ASSERT_NE(buffer, 0);
        // Plant 1, every view alike: the stand-in's views all show the layer.
        std::vector<glm::vec4> found(2 * 36);
        glGetNamedBufferSubData(GLuint(buffer), 0, GLsizeiptr(found.size() * sizeof(glm::vec4)), found.data());
        for (int k = 0; k < 36; ++k)
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(found[36 + k][i], c.bounds[i], 1.5f * texel) << "view " << k << " bound " << i;
    }
}

// The bounds pass runs views side by side: in one run, views whose pictures
// are read at different levels of the atlas each find their bounds at their
// own level's size. A 256-texel layer, mipmapped, with a block drawn at
// texels 8..24 across and 4..28 down; plant 1's even views take the whole
// layer (read at level 3), its odd views the 32 texels a side holding the
// block (read at level 0). Each view's bounds hold the block, to a texel of
// its level.
TEST_F(Billboards, ViewsReadAtDifferentLevelsEachFindTheirOwnBounds) {
    constexpr int side = 256;
    std::vector<glm::u8vec4> picture(side * side, glm::u8vec4(0));
    for (int y = 4; y < 28; ++y)
        for (int x = 8; x < 24; ++x)
            picture[size_t(y * side + x)] = {40, 150, 40, 255};
    const auto atlas = PlantTest::mipmappedAtlasLayer(picture, side);

    auto records = PlantTest::plantRecords();
    for (int k = 0; k < 36; ++k) {
        auto& view = records[1].views[size_t(k)];
        view.coordinate = glm::vec2(0.0f);
        view.extent = glm::vec2(k % 2 == 0 ? 1.0f : 32.0f / side);
    }
    const auto buffer = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, records.size() * sizeof(PlantTest::PlantEntry),
                                             records.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer->getId());
    CardBounds bounds;
    ASSERT_TRUE(bounds.update(atlas));
    bounds.bind();
    GLint found = 0;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, CardBounds::binding, &found);
    std::vector<glm::vec4> read(2 * 36);
    glGetNamedBufferSubData(GLuint(found), 0, GLsizeiptr(read.size() * sizeof(glm::vec4)), read.data());

    for (int k = 0; k < 36; ++k) {
        SCOPED_TRACE(fmt::format("view {}", k));
        const float layer = k % 2 == 0 ? float(side) : 32.0f;
        // The block in the view's frame: across, and up from the foot.
        const glm::vec4 block(8.0f / layer, 1.0f - 28.0f / layer, 24.0f / layer, 1.0f - 4.0f / layer);
        const float texel = k % 2 == 0 ? 8.0f / layer : 1.0f / layer;
        const glm::vec4 b = read[size_t(36 + k)];
        EXPECT_LE(b.x, block.x + 1e-4f);
        EXPECT_LE(b.y, block.y + 1e-4f);
        EXPECT_GE(b.z, block.z - 1e-4f);
        EXPECT_GE(b.w, block.w - 1e-4f);
        EXPECT_GT(b.x, block.x - texel - 1e-4f);
        EXPECT_GT(b.y, block.y - texel - 1e-4f);
        EXPECT_LT(b.z, block.z + texel + 1e-4f);
        EXPECT_LT(b.w, block.w + texel + 1e-4f);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Cards drawn together are placed side by side in one run of the geometry
// stage: a tall tree and a small one, read at levels of the atlas far
// apart, each show as much of their picture drawn together as alone.
TEST_F(Billboards, CardsReadAtDifferentLevelsInOneDrawEachShowTheirPicture) {
    constexpr int side = 256;
    const auto small = PlantTest::treeDrawing();
    std::vector<glm::u8vec4> picture(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture[size_t(y * side + x)] =
                small[size_t((y * PlantTest::atlasSide / side) * PlantTest::atlasSide + x * PlantTest::atlasSide / side)];
    auto atlases = std::make_shared<PlantTest::PlantAtlasesStandIn>();
    atlases->colours = PlantTest::mipmappedAtlasLayer(picture, side);
    PlantAtlases::install(atlases);

    const PlantTest::Placed tall{{4, 3}, 1.0f, 0.0f, 10.0f}, low{{11, 3}, 1.0f, 0.0f, 2.5f};
    const auto pixelsOf = [&](const std::vector<PlantTest::Placed>& placed) {
        world->place("trees", placed);
        trees->fetchDataTextures(*world);
        learnPlants(*trees);
        return drawFrom(*trees, glm::vec3(8.0f, 9.0f, -14.0f), glm::vec3(8.0f, 4.0f, 3.0f)).pixels;
    };
    const int alone = pixelsOf({tall}), lowAlone = pixelsOf({low});
    EXPECT_GT(alone, 200);
    EXPECT_GT(lowAlone, 10);
    EXPECT_NEAR(pixelsOf({tall, low}), alone + lowAlone, 2);
}

} // namespace

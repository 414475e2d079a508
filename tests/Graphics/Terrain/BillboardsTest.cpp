// Tree and shrub billboards: their view planes, what they ask for, when they
// draw and what they hand their programs.
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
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

    std::unique_ptr<PlantTest::PlantWorld> world;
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

TEST_F(Billboards, ViewPlanesMatchAnIndependentComputationOnBothTreePrograms) {
    for (const bool multi : {false, true}) {
        const auto program = Biome::plantProgram(Trees::vertexShader, multi);
        for (int k = 0; k < viewCount; ++k) {
            const auto expected = expectedPlane(k);
            expectNear(uniformVec3(program, fmt::format("PLANE_NORMALS[{}]", k)), expected.normal, fmt::format("normal {}", k));
            expectNear(uniformVec3(program, fmt::format("PLANE_RIGHTS[{}]", k)), expected.right, fmt::format("right {}", k));
            expectNear(uniformVec3(program, fmt::format("PLANE_UPS[{}]", k)), expected.up, fmt::format("up {}", k));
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

TEST_F(Billboards, SamplersFollowTheDataTexturesAndTheCoordinatorIsOptional) {
    trees->fetchDataTextures(*world);
    constexpr int coordinatorUnit = 4 + 4;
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
    EXPECT_EQ(uniformInt(trees->program, "useDrawCoordinator"), 0);
    EXPECT_EQ(boundAt(coordinatorUnit), sentinel->getId());
    const std::vector<std::pair<std::string, int>> units{
        {"data1", 0}, {"data2", 1}, {"data3", 2}, {"coloursTexture", 4},
        {"normalsTexture", 5}, {"atlasTexture", 6}, {"coordinatesTexture", 7}};
    for (const auto& [name, unit] : units)
        EXPECT_EQ(uniformInt(trees->program, name), unit) << name;
    EXPECT_EQ(biomes->bufferBinds, 1);

    // With one, its image sits there during the draw and is unbound after;
    // the tree shows until a model marks its cell (4, 4) there.
    Graphics::DrawCoordinator coordinator(glm::ivec2(16), glm::ivec2(64));
    coordinator.clear();
    coordinator.add({2, 2});
    trees->drawCoordinator = &coordinator;
    EXPECT_GT(drawnPixels(*trees), 20);
    EXPECT_EQ(uniformInt(trees->program, "useDrawCoordinator"), 1);
    EXPECT_EQ(uniformInt(trees->program, "drawCoordinatorTexture"), coordinatorUnit);
    EXPECT_EQ(boundAt(coordinatorUnit), 0u);
    const uint8_t marked = 255;
    glTextureSubImage2D(coordinator.getTexture()->getId(), 0, 4 - 2, 4 - 2, 1, 1, GL_RED, GL_UNSIGNED_BYTE, &marked);
    EXPECT_EQ(drawnPixels(*trees), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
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
    std::vector<uint16_t> stored(indices.size()), untouched(indices.size());
    trees->geometry->getIndexVbo()->getBufferSubData(0, stored.size() * 2, stored.data());
    other->geometry->getIndexVbo()->getBufferSubData(0, untouched.size() * 2, untouched.data());
    EXPECT_EQ(stored, indices);
    EXPECT_EQ(untouched, sequentialIndices(glm::ivec2(cells)));
}

} // namespace

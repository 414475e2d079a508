// Grass and marsh grass: how many blades a chunk draws, the instance list
// and its layout, the blade, and what a pass hands the program.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/Grass.h"
#include "Graphics/Terrain/Biomes/GrassBatch.h"
#include "Graphics/Terrain/Biomes/GrassMeshPool.h"
#include "Graphics/Terrain/Biomes/MarshGrass.h"
#include "Graphics/Terrain/Biomes/MarshGrassMeshPool.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Random.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace Graphics::Terrain::Biomes;

// Checks both grass kinds from their settings down to the bytes and uniforms the GPU gets. The
// fixture builds one flat world, a pool for each kind over it and one mesh from each pool, so a
// test can compare the two side by side. Buffer contents are read back from GL rather than trusted
// from the CPU side. A pass runs in a fixed order: fetch the data textures, begin, draw the chunk,
// end. The random engine is shared state, so the test that reseeds it also sets it back.
constexpr int cells = 8;
const glm::ivec2 chunkSize{128, 128};

class GrassMeshes : public PlantGLTest {
protected:
    void SetUp() override {
        PlantGLTest::SetUp();
        // Heights belong to grid corners, not cells: 8 cells a side need 9 * 9 = 81 values.
        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(cells),
                                                        std::vector<float>((cells + 1) * (cells + 1), 2.0f));
        grassPool = std::make_unique<GrassMeshPool>(chunkSize, -32, world.get());
        marshPool = std::make_unique<MarshGrassMeshPool>(chunkSize, -32, world.get());
        // The cast is unchecked, so each pool must really hand out a Grass. The marsh mesh is held
        // through the same type, which lets the tests loop over both.
        grass = std::static_pointer_cast<Grass>(grassPool->getMesh(chunkSize, {0, 0, 0}, -32));
        marsh = std::static_pointer_cast<Grass>(marshPool->getMesh(chunkSize, {0, 0, 0}, -32));
    }

    // The pools take the world as a bare pointer. Members are destroyed in reverse order, so with
    // the world declared first it outlives the pools, and the pools outlive the meshes held here.
    std::unique_ptr<PlantTest::PlantWorld> world;
    std::unique_ptr<GrassMeshPool> grassPool;
    std::unique_ptr<MarshGrassMeshPool> marshPool;
    std::shared_ptr<Grass> grass, marsh;
    Graphics::Lighting lighting;
};

TEST_F(GrassMeshes, DetailCountThinsWithTheSquareOfTheDistanceLeft) {
    struct Case {
        float start, distance;
        int grass;
    };
    // The expected count is 32768 times the square of the share of the start distance still left.
    // At 24 of 48 half is left, so 0.25 * 32768 = 8192; at 12 it is 0.75 squared, giving 18432.
    // The ends are clamped: full detail stops at 32767, one short of the maximum, and anything at
    // or past the start, or a start of zero or less, still leaves 1.
    const std::vector<Case> cases{
        {48, 0, 32767},  {48, 24, 8192}, {48, 48, 1}, {48, 500, 1}, {48, -3, 32767},
        {0, 0, 1},       {-5, 0, 1},     {48, 12, int(0.5625f * 32768)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.distance));
        for (auto& mesh : {grass, marsh}) {
            mesh->setTransitionOut(c.start, 16.0f);
            mesh->setDetail(c.distance);
        }
        EXPECT_EQ(grass->detailCount(), c.grass);
        // Marsh grass stays at its maximum of 163 for every start and distance in the table.
        EXPECT_EQ(marsh->detailCount(), 163);
    }
}

TEST_F(GrassMeshes, KindsDifferInTheirSettings) {
    EXPECT_TRUE(grass->cullFaces);
    EXPECT_FALSE(grass->calculateDiffuse);
    EXPECT_TRUE(grass->scaleSize);
    EXPECT_EQ(grass->biomeAttribute, 0);
    EXPECT_EQ(grass->maximumCount, 32768);
    EXPECT_FALSE(marsh->cullFaces);
    EXPECT_TRUE(marsh->calculateDiffuse);
    EXPECT_FALSE(marsh->scaleSize);
    EXPECT_EQ(marsh->biomeAttribute, 3);
    EXPECT_EQ(marsh->maximumCount, 163);
    EXPECT_NE(grass->batch, marsh->batch);
    EXPECT_EQ(grass->actualResolution, -32);
    // Every mesh of a kind shares the one batch.
    auto second = std::static_pointer_cast<Grass>(grassPool->getMesh(chunkSize, {128, 0, 0}, -32));
    EXPECT_EQ(second->batch, grass->batch);
    for (auto& mesh : {grass, marsh}) {
        const auto requests = mesh->dataTextureRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].layerName, "plants");
        EXPECT_EQ(requests[0].resolution, -8);
        EXPECT_EQ(requests[0].textureIndex, 0);
        EXPECT_EQ(requests[1].layerName, "biome");
        EXPECT_EQ(requests[1].resolution, 0);
        EXPECT_EQ(requests[1].textureIndex, 2);
    }
}

TEST_F(GrassMeshes, InstancesLieInTheirBatchTwentyBytesApart) {
    const auto& buffers = grass->batch->getVboMesh()->getVertexArrayLayoutVbos();
    // The instance layout is the last one in the batch; the blade's own vertices come in front of
    // it.
    const auto& [layout, buffer] = buffers.back();
    struct Expected {
        Kit::geom::Attrib semantic;
        uint8_t dims;
        size_t offset;
    };
    const std::vector<Expected> expected{{Kit::geom::Attrib::CUSTOM_0, 2, 0},
                                         {Kit::geom::Attrib::CUSTOM_1, 2, 8},
                                         {Kit::geom::Attrib::CUSTOM_2, 1, 16}};
    ASSERT_EQ(layout.getAttribs().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& attrib = layout.getAttribs()[i];
        EXPECT_EQ(attrib.semantic, expected[i].semantic);
        EXPECT_EQ(attrib.dims, expected[i].dims);
        EXPECT_EQ(attrib.offset, expected[i].offset);
        EXPECT_EQ(attrib.stride, 20u);
        EXPECT_EQ(attrib.instanceDivisor, 1u);
    }
    // The buffer holds a record for each of the 32768 possible blades, 655360 bytes, however few a
    // distance calls for.
    EXPECT_EQ(buffer->getSize(), 32768u * 20u);
    EXPECT_EQ(buffer->getUsage(), GLenum(GL_STATIC_DRAW));

    // The records as the program reads them: inside the chunk, turned by a
    // unit vector, stretched by less than a tenth.
    std::vector<uint8_t> bytes(buffer->getSize());
    buffer->getBufferSubData(0, bytes.size(), bytes.data());
    // Steps of 997 sample 33 records spread over the whole list, the last being number 31904.
    for (size_t i = 0; i < 32768; i += 997) {
        float record[5];
        // Floats 0 and 1 are the position, 2 and 3 the turn, 4 the change in height. Copying them
        // out avoids reading floats through a byte pointer.
        std::memcpy(record, bytes.data() + i * 20, sizeof record);
        EXPECT_GE(record[0], 0.0f);
        EXPECT_LT(record[0], 128.1f);
        EXPECT_LT(record[1], 128.1f);
        EXPECT_NEAR(record[2] * record[2] + record[3] * record[3], 1.0f, 1e-5f);
        EXPECT_GE(record[4], -0.1f);
        EXPECT_LT(record[4], 0.1f);
    }
    const auto marshBytes = marsh->batch->getVboMesh()->getVertexArrayLayoutVbos().back().second->getSize();
    EXPECT_EQ(marshBytes, 163u * 20u);

    // A list of known records reaches the buffer byte for byte.
    const std::vector<GrassInstance> known{{{1.5f, 2.5f}, {0.6f, 0.8f}, -0.05f}, {{3.0f, 4.0f}, {-1.0f, 0.0f}, 0.09f}};
    // Two records of 20 bytes make 40, so the second starts at byte 20. The comparison with the
    // source list holds only while GrassInstance is five floats without padding.
    const auto batch = makeGrassBatch(*makeBladeMesh(), known, grass->program);
    const auto& stored = batch->getVboMesh()->getVertexArrayLayoutVbos().back().second;
    std::vector<uint8_t> storedBytes(stored->getSize());
    stored->getBufferSubData(0, storedBytes.size(), storedBytes.data());
    ASSERT_EQ(storedBytes.size(), 40u);
    EXPECT_EQ(std::memcmp(storedBytes.data(), known.data(), 40), 0);
    float second[5];
    std::memcpy(second, storedBytes.data() + 20, sizeof second);
    EXPECT_EQ(second[0], 3.0f);
    EXPECT_EQ(second[2], -1.0f);
    EXPECT_EQ(second[4], 0.09f);
}

TEST_F(GrassMeshes, TheFirstInstanceSitsAtTheCornerJitteredByTheEngine) {
    Util::reseedRandomEngine(4242);
    // These draws must happen in the order scatterGrass makes them. Reseeding with the same number
    // afterwards replays the same sequence inside it.
    const float u1 = Util::randomUnitFloat(), u2 = Util::randomUnitFloat(), u3 = Util::randomUnitFloat(),
                u4 = Util::randomUnitFloat();
    const float u5 = Util::randomUnitFloat(), u6 = Util::randomUnitFloat();
    Util::reseedRandomEngine(4242);
    const auto instances = scatterGrass(chunkSize, 3);
    ASSERT_EQ(instances.size(), 3u);
    // The first number drawn moves y and the second moves x, so swapping the two draws would fail
    // here.
    EXPECT_FLOAT_EQ(instances[0].position.x, 0.1f * u2);
    EXPECT_FLOAT_EQ(instances[0].position.y, 0.1f * u1);
    EXPECT_FLOAT_EQ(instances[0].yRotation.x, std::sin(2.0f * 3.14159265f * u3));
    // Maps a number from 0 to 1 onto -0.1 to 0.1, the range the stored records are checked
    // against.
    EXPECT_FLOAT_EQ(instances[0].heightVariation, 0.2f * u4 - 0.1f);
    // Halton point 1 is (1/2, 1/3).
    EXPECT_FLOAT_EQ(instances[1].position.x, 64.0f + 0.1f * u6);
    EXPECT_FLOAT_EQ(instances[1].position.y, 128.0f / 3.0f + 0.1f * u5);
    // Later tests in the same process would otherwise carry on from the sequence seeded here.
    Util::reseedRandomEngine(Util::randomEngineSeed);
}

TEST_F(GrassMeshes, TheBladeIsAFiveVertexStripLeaningOneWay) {
    const auto blade = makeBladeMesh();
    EXPECT_EQ(blade->getPrimitive(), GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(blade->getNumVertices(), 5u);
    EXPECT_EQ(blade->getIndexDataType(), GLenum(GL_UNSIGNED_INT));
    std::vector<uint32_t> indices(5);
    blade->getIndexVbo()->getBufferSubData(0, 20, indices.data());
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    // Attributes lie one after the other in the one buffer: positions, then
    // texture coordinates, then normals.
    const auto& buffer = blade->getVertexArrayLayoutVbos().front().second;
    // That is 40 floats: positions fill 0 to 14, texture coordinates 15 to 24 and normals 25 to
    // 39.
    std::vector<float> values(5 * 3 + 5 * 2 + 5 * 3);
    buffer->getBufferSubData(0, values.size() * sizeof(float), values.data());
    // Two pairs of points, 0.12 apart at heights 0 and 0.5, and a tip at height 1: a strip of
    // three triangles.
    const std::vector<float> positions{0.06f, 0, 0, -0.06f, 0, 0, 0.06f, 0.5f, 0, -0.06f, 0.5f, 0, 0, 1, 0};
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_FLOAT_EQ(values[i], positions[i]) << i;
    for (size_t i = 15; i < 25; ++i)
        EXPECT_EQ(values[i], 0.0f);
    for (size_t v = 0; v < 5; ++v) {
        EXPECT_FLOAT_EQ(values[25 + 3 * v], 0.0f);
        // All five normals are (0, 1, 2) scaled to unit length: 1 / sqrt(5) is 0.4472136 and 2 /
        // sqrt(5) is 0.8944272.
        EXPECT_NEAR(values[25 + 3 * v + 1], 0.4472136f, 1e-6f);
        EXPECT_NEAR(values[25 + 3 * v + 2], 0.8944272f, 1e-6f);
    }
}

TEST_F(GrassMeshes, APassSetsItsUniformsAndSwitchesCullingForTheKindsThatCull) {
    world->setGrass({40, 255, 0, 255});
    auto target = Kit::gl::Fbo::create(32, 32);
    Kit::gl::ScopedFramebuffer scoped(target);
    for (auto& mesh : {grass, marsh}) {
        const bool isGrass = mesh == grass;
        SCOPED_TRACE(isGrass ? "grass" : "marsh grass");
        mesh->fetchDataTextures(*world);
        ASSERT_TRUE(mesh->isReady());
        mesh->beginDraw(lighting);
        // Culling may be on only between beginDraw and endDraw, and only for grass; left on, it
        // would affect whatever is drawn next.
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GLboolean(isGrass));
        mesh->drawChunk(lighting);
        mesh->endDraw();
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        // Uniform values stay in the program after the pass ends, so they can be read here. The
        // name is looked up as text and has to keep the program's spelling.
        EXPECT_EQ(uniformInt(mesh->program, "CALCUATE_DIFFUSE"), isGrass ? 0 : 1);
        EXPECT_EQ(uniformInt(mesh->program, "BIOME_ATTRIBUTE"), isGrass ? 0 : 3);
        EXPECT_EQ(uniformInt(mesh->program, "SCALE_SIZE"), isGrass ? 1 : 0);
        // A texture's unit is not its index within the layer: the biome texture has index 2 but
        // sits on unit 1.
        const std::vector<std::pair<std::string, int>> units{
            {"plants_data", 0}, {"biome_data", 1}, {"noiseTexture", 3}, {"colourPalette", 4}};
        for (const auto& [name, unit] : units)
            EXPECT_EQ(uniformInt(mesh->program, name), unit) << name;
    }
    glUseProgram(0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GrassMeshes, AChunkNotReadyDrawsNoPassAtAll) {
    // The entry names the layer, the texture index and the chunk's x and z. Index 2 of biome is
    // the second of the mesh's two requests, so one missing answer is enough to keep it from being
    // ready.
    world->missing = {{"biome", 2, 0, 0}};
    grass->fetchDataTextures(*world);
    ASSERT_FALSE(grass->isReady());
    // Starting from a known state means culling found on afterwards can only come from beginDraw.
    glDisable(GL_CULL_FACE);
    grass->beginDraw(lighting);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    grass->drawChunk(lighting);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    // Starts at 1 so that a query which never writes its result cannot pass for zero primitives.
    GLuint primitives = 1;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 0u);
}

} // namespace

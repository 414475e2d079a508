// Chunk meshes, their pool and the shared geometries.
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <epoxy/gl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;

// Makes plain Mesh objects and takes everything else from MeshPool, so these tests see the shared
// geometry and the used and free lists without any layer of their own. The resolution 1 passed
// here is only a start value: getMesh replaces it with the one asked for.
class PlainPool : public MeshPool {
public:
    PlainPool(glm::ivec2 size, MeshType type) : MeshPool("plain", size, type) {}
    std::shared_ptr<Mesh> create(glm::ivec3 position) override {
        return std::make_shared<Mesh>(size, position, 1, textureSet);
    }
};

// Reads the positions back from GL memory. It relies on the first buffer of the vertex layout
// holding tightly packed vec3 values from offset 0. A mesh without vertices gives an empty list
// and its buffers are not touched.
std::vector<glm::vec3> vertices(const Kit::gl::VboMeshRef& mesh) {
    std::vector<glm::vec3> values(mesh->getNumVertices());
    if (!values.empty()) {
        const auto& buffer = mesh->getVertexArrayLayoutVbos().front().second;
        glGetNamedBufferSubData(buffer->getId(), 0, GLsizeiptr(values.size() * sizeof(glm::vec3)), values.data());
    }
    return values;
}

std::vector<uint32_t> indices(const Kit::gl::VboMeshRef& mesh) {
    std::vector<uint32_t> values(mesh->getNumIndices());
    if (values.empty())
        return values;
    // Short indices need a buffer of their own width: read straight into 32-bit values, two of
    // them would land in each element and the read would run past the end of the GL buffer. They
    // are widened afterwards so that every case compares the same type.
    if (mesh->getIndexDataType() == GL_UNSIGNED_SHORT) {
        std::vector<uint16_t> shorts(values.size());
        glGetNamedBufferSubData(mesh->getIndexVbo()->getId(), 0, GLsizeiptr(shorts.size() * 2), shorts.data());
        values.assign(shorts.begin(), shorts.end());
    } else {
        glGetNamedBufferSubData(mesh->getIndexVbo()->getId(), 0, GLsizeiptr(values.size() * 4), values.data());
    }
    return values;
}

// The two lists at the end are only the beginning of what the mesh must hold, so an empty list
// leaves just the counts and types to be checked.
struct GeometryCase {
    std::string name;
    MeshType type;
    glm::ivec2 size;
    uint32_t vertexCount;
    uint32_t indexCount;
    GLenum indexType;
    GLenum primitive;
    std::vector<glm::vec3> firstVertices;
    std::vector<uint32_t> firstIndices;
};

class TerrainMeshPool : public GLTest {};

TEST_F(TerrainMeshPool, GeometriesHaveTheirVerticesIndicesAndOrder) {
    // Sizes count grid points, not cells. A 129 x 129 grid has 128 x 128 cells of 6 unshared
    // vertices, which gives 98304, while the same size as points gives 129 x 129 = 16641. The 3 x
    // 2 indexed grid has 2 cells, so 12 indices over 6 shared points, and two quads take 2 x 4
    // vertices and 2 x 6 indices.
    const std::vector<GeometryCase> cases{
        {"one cell of the grid", MeshType::Grid, {2, 2}, 6, 6, GL_UNSIGNED_INT, GL_TRIANGLES,
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 3, 4, 5}},
        {"a 129 square chunk grid", MeshType::Grid, {129, 129}, 98304, 98304, GL_UNSIGNED_INT, GL_TRIANGLES,
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 3, 4, 5, 6}},
        {"a 129 square chunk of points", MeshType::Points, {129, 129}, 16641, 16641, GL_UNSIGNED_SHORT, GL_POINTS,
         {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}},
        {"a one-wide grid has no cells", MeshType::Grid, {1, 5}, 0, 0, GL_UNSIGNED_INT, GL_TRIANGLES, {}, {}},
        {"a one-wide indexed grid keeps its points", MeshType::IndexedGrid, {1, 5}, 5, 0, GL_UNSIGNED_INT,
         GL_TRIANGLES, {{0, 0, 0}, {0, 0, 1}}, {}},
        {"indexed grid shares the corners", MeshType::IndexedGrid, {3, 2}, 6, 12, GL_UNSIGNED_INT, GL_TRIANGLES,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}}, {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}},
        {"quads copy each point four times", MeshType::Quads, {2, 1}, 8, 12, GL_UNSIGNED_INT, GL_TRIANGLES,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainPool pool(c.size, c.type);
        // Everything below dereferences the geometry, so a null one has to end the test here.
        ASSERT_TRUE(pool.geometry);
        EXPECT_EQ(pool.geometry->getNumVertices(), c.vertexCount);
        EXPECT_EQ(pool.geometry->getNumIndices(), c.indexCount);
        EXPECT_EQ(pool.geometry->getIndexDataType(), c.indexType);
        EXPECT_EQ(pool.geometry->getPrimitive(), c.primitive);
        const auto v = vertices(pool.geometry);
        // at() throws if the mesh is shorter than the expected beginning, which fails the test
        // instead of reading outside the vector.
        for (size_t i = 0; i < c.firstVertices.size(); ++i)
            EXPECT_EQ(v.at(i), c.firstVertices[i]) << "vertex " << i;
        const auto n = indices(pool.geometry);
        for (size_t i = 0; i < c.firstIndices.size(); ++i)
            EXPECT_EQ(n.at(i), c.firstIndices[i]) << "index " << i;
        // Together with the count and the first indices, the last index shows that the list runs
        // on to the end. The one-wide grid has no indices, and back() must not be called on an
        // empty list.
        if (c.type == MeshType::Grid && !n.empty())
            EXPECT_EQ(n.back(), c.indexCount - 1) << "the grid's index list is 0 ... n - 1";
    }
}

TEST_F(TerrainMeshPool, UnknownMeshTypeLeavesThePoolWithoutGeometry) {
    // The cast passes a value that names no mesh type. The constructor is expected to report it
    // and still return, leaving the geometry null, so no exception is awaited here.
    PlainPool pool({4, 4}, MeshType(7));
    EXPECT_FALSE(pool.geometry);
    bool reported = false;
    // rfind with position 0 matches only at the start of the text, so the report may go on with
    // details after these words.
    for (const auto& text : Util::reportedAssertTexts())
        reported = reported || text.rfind("MeshType not recognised", 0) == 0;
    EXPECT_TRUE(reported);
}

// A provider whose replies each test supplies, and which notes the layer names in the order they
// were requested. The function must be set before the first fetch, because calling an empty
// std::function throws.
struct Answers : DataTextureProvider {
    std::function<DataTexture(const DataTextureRequest&)> answer;
    std::vector<std::string> asked;
    DataTexture getDataTexture(const DataTextureRequest& request) override {
        asked.push_back(request.layerName);
        return answer(request);
    }
};

class TwoRequests : public Mesh {
public:
    using Mesh::Mesh;
    std::vector<DataTextureRequest> dataTextureRequests() override {
        // The first request follows the mesh's own place and resolution, the second is the same
        // for every chunk.
        return {{"landHeight", {chunkPosition.x, chunkPosition.z}, resolution, 0, false, false},
                {"rockDepths", {0, 0}, 0, 0, true, false}};
    }
};

TEST_F(TerrainMeshPool, MeshesComeBackAndAnswersDecideReadiness) {
    struct Pool : PlainPool {
        using PlainPool::PlainPool;
        // Overrides the plain pool's create, so getMesh hands out meshes that have something to
        // request.
        std::shared_ptr<Mesh> create(glm::ivec3 position) override {
            return std::make_shared<TwoRequests>(size, position, 1, textureSet);
        }
    } pool({3, 3}, MeshType::Grid);
    auto plane = Kit::gl::Texture2d::create(2, 2);
    auto volume = Kit::gl::Texture3d::create(2, 2, 2);

    Answers provider;
    struct Case {
        std::string name;
        bool landHeight, rockAsTexture, rockAsAlternative, ready;
    };
    // A request counts as answered when either of its two texture fields is set, and the mesh is
    // ready only when both requests are. With the height missing, the volume alone does not help.
    const std::vector<Case> cases{
        {"both present", true, false, true, true},
        {"only an alternative texture counts as present", true, false, true, true},
        {"a store texture for a shared answer counts too", true, true, false, true},
        {"a missing height", false, false, true, false},
        {"a missing volume", true, false, false, false},
    };
    // One mesh serves all the cases, so each fetch must replace the outcome of the one before:
    // readiness has to fall back to false after it was true.
    auto mesh = pool.getMesh({3, 3}, {128, 0, 256}, -2);
    EXPECT_EQ(mesh->resolution, -2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures the loop's case by reference, so this function is valid only within the
        // iteration. It is replaced before the next fetch.
        provider.answer = [&](const DataTextureRequest& r) {
            DataTexture answer;
            if (r.layerName == "landHeight" && c.landHeight)
                answer.texture = plane;
            if (r.layerName == "rockDepths" && c.rockAsTexture)
                answer.texture = plane;
            if (r.layerName == "rockDepths" && c.rockAsAlternative)
                answer.alternativeTexture = volume;
            return answer;
        };
        provider.asked.clear();
        mesh->fetchDataTextures(provider);
        EXPECT_EQ(provider.asked, (std::vector<std::string>{"landHeight", "rockDepths"}));
        EXPECT_EQ(mesh->isReady(), c.ready);
        // An unanswered request still keeps its slot, so an index into the answers matches the
        // index of the request.
        ASSERT_EQ(mesh->dataTextures.size(), 2u);
    }

    // Released and taken again: the same object, still holding its last answers.
    provider.answer = [&](const DataTextureRequest&) {
        DataTexture answer;
        answer.texture = plane;
        // A recognisable offset, looked for again after the mesh has been through the free list.
        answer.offset = {4, 5};
        return answer;
    };
    mesh->fetchDataTextures(provider);
    mesh->setTransition(1, 2, 3, 4);
    pool.release(mesh);
    // Release has to switch the transition off, or the next chunk to get this mesh would start
    // with the settings of the last one.
    EXPECT_FALSE(mesh->transitionEnabled);
    EXPECT_TRUE(pool.usedMeshes.empty());
    // Releasing null must not add an entry: the free list still holds only the mesh released
    // above.
    pool.release(nullptr);
    EXPECT_EQ(pool.freeMeshes.size(), 1u);
    auto again = pool.getMesh({3, 3}, {0, 0, 128}, 4);
    EXPECT_EQ(again, mesh);
    EXPECT_EQ(again->chunkPosition, glm::ivec3(0, 0, 128));
    EXPECT_EQ(again->resolution, 4);
    // Position and resolution are new, but the answers still belong to the old place. Being ready
    // after getMesh therefore does not mean the data fits the chunk; a caller has to fetch again
    // for that.
    EXPECT_TRUE(again->isReady());
    EXPECT_EQ(again->dataTextures.at(0).offset, glm::ivec2(4, 5));
}

TEST_F(TerrainMeshPool, SizeMismatchThrowsAndLeavesBothLists) {
    PlainPool pool({3, 3}, MeshType::Grid);
    // Two idle meshes, of which the next line takes one, so one used and one free mesh stand
    // before the failing call.
    pool.preallocate(2);
    auto used = pool.getMesh({3, 3}, {0, 0, 0}, 1);
    // Copies of the lists, compared later by the pointers they hold: the refused call must neither
    // take a mesh nor add one.
    const auto usedBefore = pool.usedMeshes;
    const auto freeBefore = pool.freeMeshes;
    // Written out as try and catch so that the message can be checked too, not just that something
    // was thrown.
    try {
        pool.getMesh({4, 3}, {0, 0, 0}, 1);
        FAIL() << "a size other than the pool's was accepted";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("dimensions do not match"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(pool.usedMeshes, usedBefore);
    EXPECT_EQ(pool.freeMeshes, freeBefore);
    EXPECT_EQ(pool.freeMeshes.size(), 1u);
}

TEST_F(TerrainMeshPool, BaseMeshHasNoRequestsAndRefusesIndexLists) {
    PlainPool pool({2, 2}, MeshType::Grid);
    auto mesh = pool.getMesh({2, 2}, {0, 0, 0}, 1);
    // Having no requests is not enough to be ready; a fetch has to take place first.
    EXPECT_FALSE(mesh->isReady());
    Answers provider;
    provider.answer = [](const DataTextureRequest&) { return DataTexture{}; };
    mesh->fetchDataTextures(provider);
    EXPECT_TRUE(mesh->isReady()) << "no requests: ready on the first fetch";
    // The base mesh reports the call and returns, so the test can go on to look for the text.
    mesh->bufferIndices({0, 1, 2});
    bool reported = false;
    for (const auto& text : Util::reportedAssertTexts())
        reported = reported || text.rfind("buffer indices unsupported", 0) == 0;
    EXPECT_TRUE(reported);
}

} // namespace

// The order plant points reach the GPU: farthest first, by each rule.
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/IndexOrdering.h"

#include "Platform/Kit/CameraPersp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;

// Checks the order sortIndicesByDepth gives a chunk's points, rewriting the list in place with the
// farthest first. An index is x + z * width, so the tests turn positions in the sorted list back
// into columns and rows. Cameras are placed so that the expected order can be worked out by hand,
// for distance along the view and for projected depth. Plant offsets reach the sort through a
// process-wide install, which a guard object undoes at the end of its scope.
Kit::CameraPersp cameraAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up = {0, 1, 0}) {
    Kit::CameraPersp camera(640, 480, 45.0f, 1.0f, 1000.0f);
    camera.lookAt(eye, target, up);
    return camera;
}

// Offsets served the way the biomes manager serves its positions image.
class Offsets : public Biomes::PlantAtlases {
public:
    Offsets(glm::ivec2 size, std::vector<glm::vec2> values) : size(size), values(std::move(values)) {}
    Kit::gl::Texture3dRef plantColours() override { return nullptr; }
    Kit::gl::Texture3dRef plantNormals() override { return nullptr; }
    // Hands out a pointer into this object's own vector, so it holds only while the object lives
    // and the vector is left alone.
    Biomes::PlantOffsets plantOffsets() override { return {size, values.data()}; }

    glm::ivec2 size;
    std::vector<glm::vec2> values;
};

// Removes the offsets when the scope ends, even if the test returns early, so other tests do not
// sort with them.
struct InstalledOffsets {
    InstalledOffsets(glm::ivec2 size, std::vector<glm::vec2> values) {
        Biomes::PlantAtlases::install(std::make_shared<Offsets>(size, std::move(values)));
    }
    ~InstalledOffsets() { Biomes::PlantAtlases::install(nullptr); }
};

// Gives the message of the exception thrown, or an empty string if the list was accepted. The list
// is taken by reference so that the caller can see whether a refused call changed it.
std::string failure(std::vector<uint16_t>& indices, glm::ivec2 size) {
    try {
        sortIndicesByDepth(indices, size, {0, 0}, cameraAt({0, 10, -10}, {0, 0, 0}), false);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(IndexOrdering, SequentialIndicesRunRowByRow) {
    EXPECT_EQ(sequentialIndices({3, 2}), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(sequentialIndices({0, 4}).empty());
}

TEST(IndexOrdering, LookingStraightDownTheCellUnderTheEyeComesLast) {
    const glm::ivec2 size{11, 11};
    // The chunk lies at (100, 200); the eye is over its cell (5, 5).
    const auto camera = cameraAt({105, 50, 205}, {105, 0, 205}, {0, 0, -1});
    auto indices = sequentialIndices(size);
    sortIndicesByDepth(indices, size, {100, 200}, camera, false);
    EXPECT_EQ(indices.back(), 5 * 11 + 5);
    // Squared distances: a corner, far, comes before the eye's neighbour.
    const auto corner = std::find(indices.begin(), indices.end(), 0);
    const auto neighbour = std::find(indices.begin(), indices.end(), 5 * 11 + 4);
    EXPECT_LT(corner, neighbour);
}

TEST(IndexOrdering, AlongTheViewTheFarColumnComesFirstByEitherRule) {
    const glm::ivec2 size{4, 3};
    // The view runs along +x, so depth grows with the column alone. The three points of a column
    // tie and may come in any order, hence the checks on columns rather than exact indices.
    const auto camera = cameraAt({-20, 5, 1}, {100, 5, 1});
    for (const bool projected : {false, true}) {
        SCOPED_TRACE(projected ? "projected" : "along the view");
        auto indices = sequentialIndices(size);
        sortIndicesByDepth(indices, size, {0, 0}, camera, projected);
        for (int i = 0; i < size.y; ++i)
            EXPECT_EQ(indices[size_t(i)] % size.x, size.x - 1) << "position " << i;
        for (int i = 0; i < size.y; ++i)
            EXPECT_EQ(indices[indices.size() - 1 - size_t(i)] % size.x, 0) << "position from the end " << i;
    }
}

TEST(IndexOrdering, ProjectedKeysAreWindowDepthsAtTheFixedHeight) {
    // Looking down at a slant, the row farther along the view has the
    // larger window depth at height 12 and comes first.
    const glm::ivec2 size{1, 2};
    // The view direction is (0, -1, 1) / sqrt(2). At height 12 row 0 lies (18 + 30) / sqrt(2),
    // about 33.9, along it and row 1 (18 + 31) / sqrt(2), about 34.6.
    const auto camera = cameraAt({0.0f, 30.0f, -30.0f}, {0.0f, 0.0f, 0.0f});
    auto indices = sequentialIndices(size);
    sortIndicesByDepth(indices, size, {0, 0}, camera, true);
    EXPECT_EQ(indices, (std::vector<uint16_t>{1, 0}));
}

TEST(IndexOrdering, PlantOffsetsComeFromTheirRowsCountedFromTheFarEdge) {
    // Two rows of the map: the bottom image row serves z = 0, the top z = 1.
    InstalledOffsets offsets({1, 2}, {{0.9f, 0.0f}, {0.0f, 0.0f}});
    const glm::ivec2 size{2, 2};
    auto indices = sequentialIndices(size);
    sortIndicesByDepth(indices, size, {0, 0}, cameraAt({-20, 5, 1}, {100, 5, 1}), false);
    // Keys x + offset: (1, 1) 1.9, (1, 0) 1.0, (0, 1) 0.9, (0, 0) 0.
    EXPECT_EQ(indices, (std::vector<uint16_t>{3, 1, 2, 0}));
}

TEST(IndexOrdering, BadListsAreRefusedAndLeftAsTheyWere) {
    {
        // 65536 points is the largest grid 16-bit indices can number, 0 to 65535, and must still
        // be accepted.
        auto indices = sequentialIndices({256, 256});
        sortIndicesByDepth(indices, {256, 256}, {0, 0}, cameraAt({0, 10, -10}, {0, 0, 0}), false);
        EXPECT_EQ(indices.size(), 65536u);
    }
    struct Case {
        const char* name;
        glm::ivec2 size;
        std::vector<uint16_t> indices;
        std::string message;
    };
    // 257 * 256 is 65792, so the values wrap to 0 after 65535. The length does match the grid,
    // which leaves the number of points as the reason for refusal.
    std::vector<uint16_t> tooMany(257 * 256);
    std::iota(tooMany.begin(), tooMany.end(), uint16_t(0));
    // The index past the grid comes in a list of the right length: 6 is refused because a 3 x 2
    // grid ends at 5, with the same message as a wrong count.
    const std::vector<Case> cases{
        {"257 x 256 points", {257, 256}, tooMany, "too many indices"},
        {"one index short", {3, 2}, {5, 4, 3, 2, 1}, "wrong number of indices"},
        {"one index too many", {3, 2}, {5, 4, 3, 2, 1, 0, 0}, "wrong number of indices"},
        {"an index past the grid", {3, 2}, {5, 4, 3, 2, 1, 6}, "wrong number of indices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto indices = c.indices;
        // If nothing was thrown the text searched is empty, the message is not found in it and the
        // check fails.
        EXPECT_NE(failure(indices, c.size).find(c.message), std::string::npos);
        EXPECT_EQ(indices, c.indices);
    }
}

} // namespace

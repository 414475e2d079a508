/*
 * Feeds coordinates to a coordinator that remembers them, tracks their minimum and comes with a
 * one-byte image. The tests check when a span outgrows that image, what a clear resets, and the
 * image itself by reading it back through GL, which is why they build on the GL fixture.
 */
#include "Graphics/DrawCoordinator.h"

#include "Support/GLTest.h"

#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

using Graphics::DrawCoordinator;

// Compares only the start of a text, so whatever follows it may differ; a match adds 1.
size_t outOfRangeReports() {
    size_t count = 0;
    for (const auto& text : Util::reportedAssertTexts())
        count += text.rfind("draw coordinator out of range ", 0) == 0;
    return count;
}

class DrawCoordinatorTest : public GLTest {};

TEST_F(DrawCoordinatorTest, TheImageIsOneByteANearestTexel) {
    DrawCoordinator coordinator({16, 16}, {48, 48});
    const auto texture = coordinator.getTexture();
    EXPECT_EQ(texture->getInternalFormat(), GL_R8);
    EXPECT_EQ(texture->getWidth(), 48);
    GLint magnification = 0;
    glGetTextureParameteriv(texture->getId(), GL_TEXTURE_MAG_FILTER, &magnification);
    EXPECT_EQ(magnification, GL_NEAREST);
    EXPECT_EQ(coordinator.getMinimum(), glm::ivec2(0, 0));
}

// The report is made once per text in a process, so the whole sequence lives in one test.
TEST_F(DrawCoordinatorTest, EachAxisThatOutgrowsTheImageIsReportedAndTheCoordinateKept) {
    DrawCoordinator coordinator({16, 16}, {48, 48});
    struct Step {
        glm::ivec2 coordinate;
        size_t reportsAfter;
        glm::ivec2 minimum;
    };
    // With an extent of 16 in an image of 48, the largest span is 48 - 16 = 32. In x, 33 + 16 = 49
    // is too much; in y, 40 + 16 = 56 is.
    const Step steps[] = {
        {{0, 0}, 0, {0, 0}},
        {{32, 0}, 0, {0, 0}},    // a span of 32 plus the extent just fits
        {{33, 5}, 1, {0, 0}},    // too wide
        {{0, 40}, 2, {0, 0}},    // and now too tall as well
    };
    for (const auto& step : steps) {
        coordinator.add(step.coordinate);
        EXPECT_EQ(outOfRangeReports(), step.reportsAfter) << step.coordinate.x << "," << step.coordinate.y;
        EXPECT_EQ(coordinator.getMinimum(), step.minimum);
    }
    EXPECT_EQ(coordinator.getCoordinates().size(), 4u);
}

TEST_F(DrawCoordinatorTest, TheMinimumIsTakenPerAxisAndSurvivesAClear) {
    DrawCoordinator coordinator({16, 16}, {48, 48});
    coordinator.add({5, 9});
    coordinator.add({3, 12});
    // This pair was never added: x comes from the second coordinate and y from the first.
    EXPECT_EQ(coordinator.getMinimum(), glm::ivec2(3, 9));
    coordinator.clear();
    EXPECT_TRUE(coordinator.getCoordinates().empty());
    EXPECT_EQ(coordinator.getMinimum(), glm::ivec2(3, 9));
    coordinator.add({7, 20});
    // The first coordinate after a clear starts afresh; measured against the old minimum, the
    // result would still be (3, 9).
    EXPECT_EQ(coordinator.getMinimum(), glm::ivec2(7, 20));
}

TEST_F(DrawCoordinatorTest, ClearZeroesTheWholeImage) {
    DrawCoordinator coordinator({4, 4}, {12, 12});
    const auto texture = coordinator.getTexture();
    std::vector<uint8_t> full(144, 200);
    glTextureSubImage2D(texture->getId(), 0, 0, 0, 12, 12, GL_RED, GL_UNSIGNED_BYTE, full.data());
    coordinator.clear();
    // Starts at 1, so a read that wrote nothing could not pass for a zeroed image.
    std::vector<uint8_t> read(144, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture->getId(), 0, GL_RED, GL_UNSIGNED_BYTE, GLsizei(read.size()), read.data());
    EXPECT_EQ(read, std::vector<uint8_t>(144, 0));
}

} // namespace

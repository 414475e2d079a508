// Ray segments: the record, and the width they leave the line drawn at.
#include "Display/RaySegment.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace {

using Display::RaySegment;

TEST(RaySegment, InitFillsStartEndAndWidthAndHandsTheRecordBack) {
    RaySegment segment;
    // The returned reference must be the record passed in, not a copy; across() relies on this to
    // fill and return a segment in one statement.
    RaySegment& same = Display::initRaySegment(segment, {1, 2, 3}, {4, 5, 6}, 5.0f);
    EXPECT_EQ(&same, &segment);
    EXPECT_EQ(segment.start, glm::vec3(1, 2, 3));
    EXPECT_EQ(segment.end, glm::vec3(4, 5, 6));
    EXPECT_EQ(segment.width, 5.0f);
}

// A horizontal line across a small framebuffer in window coordinates.
class RaySegmentDraw : public GLTest {
protected:
    static constexpr int size = 32;

    void SetUp() override {
        GLTest::SetUp();
        // Created after the base set-up, since a framebuffer needs a current OpenGL context.
        target = Kit::gl::Fbo::create(size, size);
    }

    // Lit pixels in the middle column after drawing the segments in turn.
    int litRows(const std::vector<RaySegment>& segments) {
        {
            // The inner block restores framebuffer, viewport, matrices and colour before the
            // pixels are read. Line width is not among the scoped state, so the last segment's
            // width is still set when the caller asks for it.
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, size, size);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatricesWindow(size, size);
            Kit::gl::ScopedColor white(1, 1, 1, 1);
            for (const RaySegment& segment : segments)
                Display::drawRaySegment(segment);
        }
        const auto picture = target->readPixels8u(target->getBounds());
        int lit = 0;
        for (int y = 0; y < size; ++y)
            lit += picture.getData(size / 2, y)[0] > 0 ? 1 : 0;
        return lit;
    }

    static GLfloat lineWidth() {
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        return width;
    }

    static RaySegment across(float y, float width) {
        RaySegment segment;
        // The function returns a reference to the local record, which is copied into the return
        // value before the local goes away.
        return Display::initRaySegment(segment, {0.0f, y, 0.0f}, {float(size), y, 0.0f}, width);
    }

    Kit::gl::FboRef target;
};

TEST_F(RaySegmentDraw, TheWidthOfTheLastSegmentStaysSetAndShapesItsLine) {
    // A horizontal line lights as many rows as it is wide, so widths 5 and 1, drawn 12 rows apart,
    // add up to 6. The wide cases need a driver that supports such widths, as OpenGL guarantees
    // only 1.
    const struct {
        const char* what;
        std::vector<RaySegment> segments;
        float widthAfter;
        int lit;
    } cases[] = {
        {"one wide ray", {across(16.0f, 5.0f)}, 5.0f, 5},
        {"a wide ray, then a thin marker", {across(4.0f, 5.0f), across(16.0f, 1.0f)}, 1.0f, 6},
        {"two thin markers", {across(8.0f, 1.0f), across(16.0f, 1.0f)}, 1.0f, 2},
        {"a point-long ray still sets its width", {{glm::vec3(3.0f), glm::vec3(3.0f), 3.0f}}, 3.0f, 0},
    };
    for (const auto& c : cases) {
        // Starting each case from 1 keeps a width left by the previous case from passing as this
        // one's.
        glLineWidth(1.0f);
        EXPECT_EQ(litRows(c.segments), c.lit) << c.what;
        EXPECT_EQ(lineWidth(), c.widthAfter) << c.what;
    }
    glLineWidth(1.0f);
}

} // namespace

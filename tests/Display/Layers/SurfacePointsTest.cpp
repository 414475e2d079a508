#include "Display/Layers/SurfacePoints.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Stock.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class SurfacePoints : public GLTest {};

constexpr int width = 8, height = 2;

// Writes the group the draw stands for, as a share of the red channel.
const char* groupColour = R"(#version 450
uniform float group;
out vec4 colour;
void main() { colour = vec4(group / 4.0, 0.0, 0.0, 1.0); })";

// A row of points across the frame, ten cells apart, by group: none, the
// near ground, then the distant ground. Marked with the near ground beyond
// 45 cells moved to a third group, each group's draw reaches its own pixels
// only: the near pixels up to 40 cells stay, the one at 50 moves, and the
// distant ground as far keeps its group.
TEST_F(SurfacePoints, EachGroupsDrawReachesItsPixelsWithTheFarOnesOfAGroupMovedToAnother) {
    const auto frame = Kit::gl::Fbo::create(width, height, true, true);
    Kit::gl::ScopedFramebuffer bound(frame);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Display::Layers::SurfacePoints points;
    ASSERT_TRUE(points.follow());
    const std::array<float, width> groups{0, 0, 1, 1, 1, 1, 2, 2};
    std::vector<glm::vec4> texels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            // Cells x, cells z, height: the eye stands at 5 cells up over
            // (-3, 4), so the point at 50 cells x lies 53.9 away.
            texels.emplace_back(10.0f * float(x), 0.0f, 5.0f, groups[x]);
    glTextureSubImage2D(points.texture()->getId(), 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());

    points.markGroups({1.0f, 3.0f, glm::vec3(-3.0f, 4.0f, 5.0f), 45.0f});
    const auto program = Kit::gl::GlslProg::create(Kit::gl::stockPositionVertex(), groupColour);
    {
        Kit::gl::ScopedGlslProg use(program);
        for (float group : {1.0f, 2.0f, 3.0f}) {
            program->uniform("group", group);
            points.cover(group);
        }
    }

    std::vector<unsigned char> red(width * height);
    glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, red.data());
    // None, near, near, near (40 cells x: 43.2 away), moved, distant.
    const std::array<int, width> expected{0, 0, 1, 1, 1, 3, 2, 2};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_NEAR(red[y * width + x], expected[x] * 255 / 4, 1) << "pixel " << x << ", " << y;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Opaque covers (the tree cards) drawn between the two passes, into the
// target the covers begin with: a draw nearer than the ground takes a pixel
// from every group (moved or not), and one behind it, failing the depth
// test, takes none. A row of ten points, as above: the groups, the draws over
// each pixel, and what each pixel shows after every group's draw (a group's
// red, or the cover's green where no ground was shaded over it).
TEST_F(SurfacePoints, APixelACoverMarkedTakesNoGroup) {
    constexpr int columns = 10;
    constexpr int cover = -1;
    enum Over { nothing, nearer, behind };
    const struct {
        float group;
        Over over;
        int shows;
    } pixels[columns] = {
        {0, nearer, cover}, {1, nothing, 1}, {1, nearer, cover}, {1, behind, 1}, {1, nothing, 1},
        {2, nearer, cover}, {1, nearer, cover}, {1, nothing, 3}, {2, nothing, 2}, {0, nothing, 0},
    };
    Kit::gl::Texture2d::Format depthFormat;
    depthFormat.internalFormat(GL_DEPTH_COMPONENT32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
    const auto frame = Kit::gl::Fbo::create(columns, 1, Kit::gl::Fbo::Format().depthTexture(depthFormat));
    Kit::gl::ScopedFramebuffer bound(frame);
    glViewport(0, 0, columns, 1);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The ground's depth, as the first pass leaves it.
    glClearDepth(0.5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    Display::Layers::SurfacePoints points;
    ASSERT_TRUE(points.follow());
    std::vector<glm::vec4> texels;
    for (int x = 0; x < columns; ++x)
        texels.emplace_back(10.0f * float(x), 0.0f, 5.0f, pixels[x].group);
    glTextureSubImage2D(points.texture()->getId(), 0, 0, 0, columns, 1, GL_RGBA, GL_FLOAT, texels.data());

    const auto program = Kit::gl::GlslProg::create(Kit::gl::stockPositionVertex(), groupColour);
    const auto green = Kit::gl::GlslProg::create(Kit::gl::stockPositionVertex(), R"(#version 450
layout(location = 0) out vec4 colour;
layout(location = 1) out float coverMark;
void main() {
    colour = vec4(0.0, 1.0, 0.0, 1.0);
    coverMark = 1.0;
})");
    {
        Kit::gl::ScopedFramebuffer covers(points.beginCovers());
        Kit::gl::ScopedGlslProg use(green);
        Kit::gl::ScopedDepthTest depth(true, GL_LESS);
        Kit::gl::ScopedDepthWrite write(true);
        glEnable(GL_SCISSOR_TEST);
        for (int x = 0; x < columns; ++x)
            if (pixels[x].over != nothing) {
                glScissor(x, 0, 1, 1);
                const float at = pixels[x].over == nearer ? 0.25f : 0.75f;
                glDepthRangef(at, at);
                Kit::gl::pushMatrices();
                Kit::gl::setModelMatrix(glm::mat4(1.0f));
                Kit::gl::setViewMatrix(glm::mat4(1.0f));
                Kit::gl::setProjectionMatrix(glm::ortho(0.0f, float(columns), 0.0f, 1.0f, -1.0f, 1.0f));
                Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(columns), 1.0f));
                Kit::gl::popMatrices();
            }
        glDisable(GL_SCISSOR_TEST);
        glDepthRangef(0.0f, 1.0f);
    }

    // The eye as above: the near ground from 45 cells on moves to group 3.
    points.markGroups({1.0f, 3.0f, glm::vec3(-3.0f, 4.0f, 5.0f), 45.0f});
    {
        Kit::gl::ScopedGlslProg use(program);
        for (float group : {1.0f, 2.0f, 3.0f}) {
            program->uniform("group", group);
            points.cover(group);
        }
    }

    std::vector<unsigned char> shown(columns * 4);
    glReadPixels(0, 0, columns, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    for (int x = 0; x < columns; ++x) {
        const int red = pixels[x].shows == cover ? 0 : pixels[x].shows * 255 / 4;
        const int greenShown = pixels[x].shows == cover ? 255 : 0;
        EXPECT_NEAR(shown[x * 4], red, 1) << "pixel " << x;
        EXPECT_EQ(shown[x * 4 + 1], greenShown) << "pixel " << x;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

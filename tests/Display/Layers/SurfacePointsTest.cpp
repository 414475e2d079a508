#include "Display/Layers/SurfacePoints.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <epoxy/gl.h>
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

} // namespace

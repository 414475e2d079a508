#include "../LayerTestSupport.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Collision.h"
#include "Simulation/Data/Operations/CalculateCollision.h"
#include "Simulation/Data/Operations/Operation.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>

#include <array>
#include <string>

using namespace Simulation::Data;
using LayerTestSupport::TestLayer;

namespace {

using Cell = std::array<float, 4>;
using Grid = Array2D<Cell>;

class FragmentOperation : public GLTest {
protected:
    static int uniformInt(const Kit::gl::GlslProg& program, const char* name) {
        GLint value = -1;
        glGetUniformiv(program.getHandle(), glGetUniformLocation(program.getHandle(), name), &value);
        return value;
    }
    static float uniformFloat(const Kit::gl::GlslProg& program, const char* name) {
        GLfloat value = -1.0f;
        glGetUniformfv(program.getHandle(), glGetUniformLocation(program.getHandle(), name), &value);
        return value;
    }
    static Grid read(const Layers::Layer& layer, unsigned row) { return Grid(layer.readRow(row)); }

    // Every cell of every row of a collision layer set to `value`.
    static void fill(Layers::Layer& layer, float value) {
        Array2D<std::array<float, 12>> cells(layer.size, 1);
        for (std::size_t i = 0; i < cells.elementCount(); ++i)
            cells.data()[i].fill(value);
        layer.write(cells);
    }
};

// A program that writes only its first output: data1 plus one.
Kit::gl::GlslProgRef firstRowOnly() {
    static const char* const vertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;
void main() { texCoord = kitTexCoord0; gl_Position = kitModelViewProjection * kitPosition; })";
    static const char* const fragment = R"(#version 450
in vec2 texCoord;
uniform sampler2DRect data1;
layout(location = 0) out vec4 first;
void main() { first = texture(data1, texCoord) + vec4(1.0); })";
    return Kit::gl::GlslProg::create(vertex, fragment);
}

TEST_F(FragmentOperation, InputsReachTheirSamplersOnUnitsInOrder) {
    Layers::Collision layer({16, 8}, {0, 0}, 1);
    fill(layer, 0.0f);
    Operations::CalculateCollision pass(layer);
    pass.run();
    EXPECT_EQ(uniformInt(*pass.program, "data1"), 0);
    EXPECT_EQ(uniformInt(*pass.program, "data2"), 1);
    EXPECT_EQ(uniformInt(*pass.program, "data3"), 2);
}

TEST_F(FragmentOperation, CollisionTimestepIsTheDefaultUntilSet) {
    Layers::Collision layer({16, 8}, {0, 0}, 1);
    fill(layer, 0.0f);
    Operations::CalculateCollision pass(layer);
    pass.run();
    EXPECT_FLOAT_EQ(uniformFloat(*pass.program, "TIMESTEP"), 0.01f);
    EXPECT_FLOAT_EQ(uniformFloat(*pass.program, "WALL_POSITION"), 16.0f);
    pass.setTimestep(0.02f);
    pass.run();
    EXPECT_FLOAT_EQ(uniformFloat(*pass.program, "TIMESTEP"), 0.02f);
    // A new pass starts from the default again.
    Operations::CalculateCollision next(layer);
    next.run();
    EXPECT_FLOAT_EQ(uniformFloat(*next.program, "TIMESTEP"), 0.01f);
}

TEST_F(FragmentOperation, FrontAndBackSwapAndUnwrittenRowsReadZero) {
    TestLayer layer({GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, {20, 12}, "three", {true, true});
    Array2D<std::array<float, 12>> cells(layer.size, 1);
    for (int y = 0; y < layer.size.y; ++y)
        for (int x = 0; x < layer.size.x; ++x)
            cells.at({x, y}).fill(float(x + 100 * y));
    layer.write(cells);
    const auto front = layer.getGPUData();
    const auto back = layer.getBackData();

    Operations::Operation pass({{&layer, 0}}, layer, firstRowOnly());
    pass.run();

    EXPECT_EQ(layer.getGPUData(), back);
    EXPECT_EQ(layer.getBackData(), front);
    const Grid first = read(layer, 0);
    for (glm::ivec2 p :
         {glm::ivec2(0, 0), glm::ivec2(19, 0), glm::ivec2(0, 11), glm::ivec2(19, 11), glm::ivec2(7, 5)}) {
        const float v = float(p.x + 100 * p.y) + 1.0f;
        EXPECT_EQ(first.at(p), (Cell{v, v, v, v})) << p.x << "," << p.y;
    }
    for (unsigned row : {1u, 2u}) {
        const Grid other = read(layer, row);
        for (std::size_t i = 0; i < other.elementCount(); ++i)
            ASSERT_EQ(other.data()[i], Cell{}) << "row " << row << " cell " << i;
    }
}

TEST_F(FragmentOperation, LeavesTheGlStateAsItFoundIt) {
    Layers::Collision layer({16, 8}, {0, 0}, 1);
    fill(layer, 0.0f);
    auto window = Kit::gl::Fbo::create(32, 32, Kit::gl::Fbo::Format());
    glBindFramebuffer(GL_FRAMEBUFFER, window->getId());
    glViewport(3, 4, 25, 26);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glActiveTexture(GL_TEXTURE5);
    glUseProgram(0);

    Operations::CalculateCollision pass(layer);
    pass.run();

    GLint framebuffer = 0, program = -1, source = 0, destination = 0, active = 0;
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 4> clear{};
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(GLuint(framebuffer), window->getId());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{3, 4, 25, 26}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(clear, (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(FragmentOperation, RefusesAnOutputWithoutFramebufferAndDrawsNothing) {
    TestLayer input({GL_RGBA32F}, {8, 8}, "input", {true, true});
    TestLayer output({GL_RGBA32F}, {8, 8}, "noFramebuffer", {true, false});
    input.write(Grid(input.size, 1));
    const auto front = output.getGPUData();

    Operations::Operation pass({{&input, 0}}, output, firstRowOnly());
    pass.run();

    EXPECT_TRUE(LayerTestSupport::reported("fragment pass output layer \"noFramebuffer\" has no framebuffer"));
    EXPECT_EQ(output.getGPUData(), front);
}

TEST_F(FragmentOperation, RefusesAnInputRowTheLayerLacks) {
    TestLayer layer({GL_RGBA32F}, {8, 8}, "oneRow", {true, true});
    layer.write(Grid(layer.size, 1));
    const auto front = layer.getGPUData();
    Operations::Operation pass({{&layer, 3}}, layer, firstRowOnly());
    pass.run();
    EXPECT_TRUE(LayerTestSupport::reported("fragment pass input layer \"oneRow\" has no row 3"));
    EXPECT_EQ(layer.getGPUData(), front);
}

} // namespace

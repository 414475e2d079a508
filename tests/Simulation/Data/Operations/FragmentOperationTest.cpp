/*
 * Runs fragment passes on small layers and checks both the cells they write and their effect on
 * the layer and on GL. An Operation takes a list of layer and row pairs as inputs, an output layer
 * and a program; run draws into the output's back buffer and then swaps it to the front, so
 * results are read from the front afterwards. A refused pass reports a soft check and leaves the
 * buffers unswapped. Uniforms are read back from the program itself, and the passes that use
 * shader files get their program through getRenderProgram.
 */
#include "../LayerTestSupport.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Collision.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/CalculateCollision.h"
#include "Simulation/Data/Operations/Operation.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

using namespace Simulation::Data;
using LayerTestSupport::TestLayer;

namespace {

using Cell = std::array<float, 4>;
using Grid = Array2D<Cell>;

class FragmentOperation : public GLTest {
protected:
    // Starts at -1 because GL leaves the variable untouched when the program has no such uniform.
    // A missing sampler thus differs from one bound to unit 0.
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
    // Suits rows of four float channels only, as the cells are taken over as Cell. It reads the
    // front buffer, which after a run is the one just drawn.
    static Grid read(const Layers::Layer& layer, unsigned row) { return Grid(layer.readRow(row)); }

    // Every cell of every row of a collision layer set to `value`.
    static void fill(Layers::Layer& layer, float value) {
        // Twelve floats cover the three rows of four channels that a collision layer has.
        Array2D<std::array<float, 12>> cells(layer.size, 1);
        for (std::size_t i = 0; i < cells.elementCount(); ++i)
            cells.data()[i].fill(value);
        layer.write(cells);
    }
};

// A program that writes only its first output: data1 plus one.
Kit::gl::GlslProgRef firstRowOnly() {
    // The matrix and attributes carry the names under which the drawing code supplies them, so
    // renaming one here would cut the shader off from its input.
    static const char* const vertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;
void main() { texCoord = kitTexCoord0; gl_Position = kitModelViewProjection * kitPosition; })";
    // A sampler2DRect takes coordinates in texels, not from 0 to 1, in keeping with the rectangle
    // textures of the layers. Only location 0 is declared, so this program has nothing to say
    // about the other rows of its output.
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
    // The three rows of the layer become data1, data2 and data3, numbered from one, on texture
    // units numbered from zero.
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
    // Takes effect with the next run, so the uniform is read only after that.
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
    // With x below 20, x + 100 * y differs for each cell. The value fills all three rows, so rows
    // 1 and 2 do not start out as zeros.
    for (int y = 0; y < layer.size.y; ++y)
        for (int x = 0; x < layer.size.x; ++x)
            cells.at({x, y}).fill(float(x + 100 * y));
    layer.write(cells);
    const auto front = layer.getGPUData();
    const auto back = layer.getBackData();

    // The layer is input and output at once. This works because the pass samples the front buffer
    // and draws into the back one, and the two change places when it is done.
    Operations::Operation pass({{&layer, 0}}, layer, firstRowOnly());
    pass.run();

    EXPECT_EQ(layer.getGPUData(), back);
    EXPECT_EQ(layer.getBackData(), front);
    const Grid first = read(layer, 0);
    for (glm::ivec2 p :
         {glm::ivec2(0, 0), glm::ivec2(19, 0), glm::ivec2(0, 11), glm::ivec2(19, 11), glm::ivec2(7, 5)}) {
        // The shader adds one to the old value, so the cell (7, 5) goes from 507 to 508.
        const float v = float(p.x + 100 * p.y) + 1.0f;
        EXPECT_EQ(first.at(p), (Cell{v, v, v, v})) << p.x << "," << p.y;
    }
    // The program has no output for these rows, yet they held numbers before. Zeros here mean that
    // the pass clears what it does not write, and no older contents come to the front.
    for (unsigned row : {1u, 2u}) {
        const Grid other = read(layer, row);
        for (std::size_t i = 0; i < other.elementCount(); ++i)
            ASSERT_EQ(other.data()[i], Cell{}) << "row " << row << " cell " << i;
    }
}

TEST_F(FragmentOperation, LeavesTheGlStateAsItFoundIt) {
    Layers::Collision layer({16, 8}, {0, 0}, 1);
    fill(layer, 0.0f);
    // A framebuffer of its own takes the place of the window. Its id is not zero, so a pass that
    // simply bound framebuffer 0 at the end would be noticed.
    auto window = Kit::gl::Fbo::create(32, 32, Kit::gl::Fbo::Format());
    glBindFramebuffer(GL_FRAMEBUFFER, window->getId());
    // This and the settings below mostly differ from GL's initial values, so a pass that resets
    // state to the defaults instead of restoring it fails.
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

    // Each variable starts with a value other than the one expected, such as -1 for the program,
    // so a query that writes nothing cannot pass.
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

    // GL state belongs to the context, not to the test, so these settings are put back to their
    // initial values for whatever runs next on it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(FragmentOperation, RefusesAnOutputWithoutFramebufferAndDrawsNothing) {
    TestLayer input({GL_RGBA32F}, {8, 8}, "input", {true, true});
    // The second option turns the framebuffer off although the format would allow one, so this is
    // the only reason for the refusal.
    TestLayer output({GL_RGBA32F}, {8, 8}, "noFramebuffer", {true, false});
    input.write(Grid(input.size, 1));
    const auto front = output.getGPUData();

    Operations::Operation pass({{&input, 0}}, output, firstRowOnly());
    pass.run();

    EXPECT_TRUE(LayerTestSupport::reported("fragment pass output layer \"noFramebuffer\" has no framebuffer"));
    // An unchanged front shows that the run stopped before the swap.
    EXPECT_EQ(output.getGPUData(), front);
}

TEST_F(FragmentOperation, RefusesAnInputRowTheLayerLacks) {
    TestLayer layer({GL_RGBA32F}, {8, 8}, "oneRow", {true, true});
    layer.write(Grid(layer.size, 1));
    const auto front = layer.getGPUData();
    // Rows count from zero, so a layer with one row has only row 0. The refusal must leave the
    // layer unswapped even though it is also the output.
    Operations::Operation pass({{&layer, 3}}, layer, firstRowOnly());
    pass.run();
    EXPECT_TRUE(LayerTestSupport::reported("fragment pass input layer \"oneRow\" has no row 3"));
    EXPECT_EQ(layer.getGPUData(), front);
}

// The small passes that fill a layer or keep a running maximum, each run on a
// 3 x 2 layer whose cells all differ, so a pass that reads or writes the
// wrong cell or channel shows. "stored" is the output layer's own row before
// the pass, "water" a water-shaped row with the depth where the layout puts it.
TEST_F(FragmentOperation, FillAndMaximumPassesWriteEachCell) {
    const glm::ivec2 size{3, 2};
    // Taken from the layout, so the test follows if the depth moves to another channel.
    const int depthChannel = Layers::Layout::Water::waterDepth.channel;
    auto storedAt = [](int x, int y) { return Cell{float(x + 3 * y), 10.0f + float(x), -1.0f, 0.5f * float(y)}; };
    // Depths both above and below the stored maximum's x: 0 to 5 against 0.5 + 1.5 (x + 3y).
    auto depthAt = [](int x, int y) { return float(x + 3 * y) * 1.0f + ((x + y) % 2 ? 4.0f : -0.5f); };
    // The channels other than the depth hold -3, which is none of the expected results, so a pass
    // that samples the wrong one gives itself away.
    auto waterAt = [&](int x, int y) {
        Cell cell{-3.0f, -3.0f, -3.0f, -3.0f};
        cell[std::size_t(depthChannel)] = depthAt(x, y);
        return cell;
    };
    // One pass to try: its shader, which of the two layers it reads, how to set its uniforms, and
    // the cell it must produce at x, y.
    struct Case {
        const char* fragment;
        bool readsStored, readsWater;
        std::function<void(const Kit::gl::GlslProg&)> uniforms;
        std::function<Cell(int, int)> expected;
    };
    // For the maximum, the stored values are 0, 1, 2, 3, 4, 5 and the depths -0.5, 5, 1.5, 7, 3.5,
    // 9 in cell order, so the result is 0, 5, 2, 7, 4, 9 and both sources win in turn. The reset
    // takes the depth even where it is lower, and set_value changes channel 2 and must keep the
    // other three.
    const Case cases[] = {
        {"operations/set_float.frag", false, false,
         [](const Kit::gl::GlslProg& program) { program.uniform("value", glm::vec4(1.5f, -2.0f, 3.25f, 400.0f)); },
         [](int, int) { return Cell{1.5f, -2.0f, 3.25f, 400.0f}; }},
        {"operations/water/set_value.frag", true, false,
         [](const Kit::gl::GlslProg& program) {
             program.uniform("channel", 2);
             program.uniform("value", 7.0f);
         },
         [&](int x, int y) {
             Cell cell = storedAt(x, y);
             cell[2] = 7.0f;
             return cell;
         }},
        {"operations/water/max_reset.frag", false, true, [](const Kit::gl::GlslProg&) {},
         [&](int x, int y) { return Cell{depthAt(x, y), 0.0f, 0.0f, 0.0f}; }},
        {"operations/water/max_update.frag", true, true, [](const Kit::gl::GlslProg&) {},
         [&](int x, int y) { return Cell{std::max(storedAt(x, y)[0], depthAt(x, y)), 0.0f, 0.0f, 0.0f}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // New layers for each case, so no pass sees what an earlier one wrote.
        Layers::Generic output(1, "stored", size, {0, 0}, 1);
        Layers::Generic water(1, "water", size, {0, 0}, 1);
        Grid stored(size, 1), waterRow(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                stored.at({x, y}) = storedAt(x, y);
                waterRow.at({x, y}) = waterAt(x, y);
            }
        output.write(stored);
        water.write(waterRow);
        std::vector<Operations::Operation::Input> inputs;
        // The order counts, since inputs take their samplers in turn. max_update gets the stored
        // row first and the water second, while for max_reset the water is the first input.
        if (c.readsStored)
            inputs.push_back({&output, 0});
        if (c.readsWater)
            inputs.push_back({&water, 0});
        Operations::Operation pass(inputs, output,
                                   Operations::getRenderProgram(Operations::Operation::vertexProgram, c.fragment));
        // Set on the pass's own program before the run, which has to draw with these values.
        c.uniforms(*pass.program);
        pass.run();
        const Grid result = read(output, 0);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_FLOAT_EQ(result.at({x, y})[i], c.expected(x, y)[i]) << x << "," << y << " channel " << i;
    }
}

// The unsigned fill writes its value exactly, where a float on the way would
// round values above 2^24 (ids and counters).
TEST_F(FragmentOperation, UnsignedFillKeepsEveryBitOfItsValue) {
    using UnsignedCell = std::array<std::uint32_t, 4>;
    const glm::ivec2 size{3, 2};
    Layers::Animals layer(size, {0, 0}, 1);
    Array2D<UnsignedCell> before(size, 1);
    // None of the four new values is 5, so a cell or channel the pass failed to write would show.
    for (std::size_t i = 0; i < before.elementCount(); ++i)
        before.data()[i] = {5u, 5u, 5u, 5u};
    layer.write(before);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it would turn into
    // 16777216. 4294967295 has all 32 bits set and would round up to 2^32.
    const glm::uvec4 value{16777217u, 4294967295u, 0u, 7u};
    // The input list is empty, as the shader needs nothing but its uniform.
    Operations::Operation pass({}, layer,
                               Operations::getRenderProgram(Operations::Operation::vertexProgram,
                                                            "operations/set_unsigned.frag"));
    pass.program->uniform("value", value);
    pass.run();
    const Array2D<UnsignedCell> result(layer.readRow(0));
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            EXPECT_EQ(result.at({x, y}), (UnsignedCell{value.x, value.y, value.z, value.w})) << x << "," << y;
}

} // namespace

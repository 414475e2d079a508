/*
 * Compiles small shader programs and checks what the wrapper does with uniforms, attribute
 * locations, error logs and compute dispatch. Uniform tests set values through the wrapper and
 * read them back with plain GL calls, so that the driver's own copy is judged. Two shared shaders
 * serve most of the tests, and broken variants must raise separate exceptions for compiling and
 * linking. The uniform tests never bind the program, because the wrapper sets values without doing
 * so.
 */
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Kit::gl::GlslProg;
using GlslProgTest = GLTest;

// Each input and uniform contributes to an output. A linker may drop unused ones, and their
// location would then be -1.
const char* passVertex = R"(#version 450
in vec4 kitPosition;
in vec2 kitTexCoord0;
in vec3 shade;
uniform mat4 transform;
uniform float weights[3];
uniform ivec2 cell;
uniform vec3 tint;
out vec4 colour;
void main() {
    colour = vec4(tint * shade, weights[0] + weights[1] + weights[2] + float(cell.x + cell.y) + kitTexCoord0.x);
    gl_Position = transform * kitPosition;
})";

// Passes the vertex colour on, which keeps the uniforms behind it active in the linked program.
const char* passFragment = R"(#version 450
in vec4 colour;
out vec4 fragColour;
void main() { fragColour = colour; })";

TEST_F(GlslProgTest, UniformsOfEveryKindReachTheProgram) {
    auto program = GlslProg::create(passVertex, passFragment);
    glm::mat4 transform(1.0f);
    // glm stores columns, so this sets the translation. Its y value, 2, is element 3 * 4 + 1 = 13
    // of the flat array read back below.
    transform[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
    program->uniform("transform", transform);
    const float weights[3] = {0.5f, 1.5f, 2.5f};
    program->uniform("weights", weights, 3);
    program->uniform("cell", glm::ivec2(4, -2));
    program->uniform("tint", glm::vec3(0.1f, 0.2f, 0.3f));

    float matrix[16] = {};
    glGetUniformfv(program->getHandle(), program->getUniformLocation("transform"), matrix);
    EXPECT_EQ(matrix[13], 2.0f);
    float weight = 0.0f;
    // Array elements are looked up by their own name here, and checking the last one shows that
    // all three values were sent, not just the first.
    glGetUniformfv(program->getHandle(), program->getUniformLocation("weights[2]"), &weight);
    EXPECT_EQ(weight, 2.5f);
    GLint cell[2] = {};
    glGetUniformiv(program->getHandle(), program->getUniformLocation("cell"), cell);
    EXPECT_EQ(cell[1], -2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Names handed over as parts of a longer text, not ended where the name
// ends, each set their own uniform: "cell" is not "cellweights", and a name
// first met as a part is the same name when it comes whole.
TEST_F(GlslProgTest, ANameGivenAsPartOfALongerTextSetsItsOwnUniform) {
    auto program = GlslProg::create(passVertex, passFragment);
    // The parts start at 0, 4 and 11 with lengths 4, 7 and 4. None of the first two is followed by
    // a terminator, so passing data() straight to GL would look up "cellweightstint" instead of
    // "cell".
    const std::string_view names = "cellweightstint";
    program->uniform(names.substr(0, 4), glm::ivec2(7, 9));
    const float weights[3] = {1.0f, 2.0f, 3.0f};
    program->uniform(names.substr(4, 7), weights, 3);
    program->uniform(names.substr(11, 4), glm::vec3(0.25f, 0.5f, 0.75f));

    GLint cell[2] = {};
    glGetUniformiv(program->getHandle(), program->getUniformLocation("cell"), cell);
    EXPECT_EQ(cell[0], 7);
    EXPECT_EQ(cell[1], 9);
    float weight = 0.0f;
    glGetUniformfv(program->getHandle(), program->getUniformLocation("weights[1]"), &weight);
    EXPECT_EQ(weight, 2.0f);
    float tint[3] = {};
    // Looks the name up from a std::string, another spelling of a name first given as a part of
    // the text.
    glGetUniformfv(program->getHandle(), program->getUniformLocation(std::string("tint")), tint);
    EXPECT_EQ(tint[2], 0.75f);
    // Both lookups must agree although one name comes from the middle of a buffer and the other
    // from a literal.
    EXPECT_EQ(program->getUniformLocation(names.substr(0, 4)), program->getUniformLocation("cell"));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlslProgTest, UniformTheProgramLacksIsSkippedSilently) {
    auto program = GlslProg::create(passVertex, passFragment);
    // Starts at -1 so that the final check for 0 passes only if the query really wrote a value.
    GLint bound = -1;
    // Makes sure no program is current, otherwise the check at the end could not tell whether
    // setting a uniform had bound one.
    glUseProgram(0);
    program->uniform("noSuchUniform", 3);
    // The same missing name is used again with another type, so a repeated lookup has to be
    // skipped as quietly as the first.
    program->uniform("noSuchUniform", glm::mat4(2.0f));
    const float values[2] = {1.0f, 2.0f};
    program->uniform("noSuchArray", values, 2);
    EXPECT_EQ(program->getUniformLocation("noSuchUniform"), -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Setting a uniform never binds the program.
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(GlslProgTest, AttributeSemanticsComeFromDefaultAndGivenNames) {
    // The shader's "shade" has no default semantic, so it is tied to CUSTOM_3 by name and fixed at
    // location 7; position and texture coordinate are found through their default names.
    auto program = GlslProg::create(GlslProg::Format()
                                        .vertex(passVertex)
                                        .fragment(passFragment)
                                        .attrib(Kit::geom::Attrib::CUSTOM_3, "shade")
                                        .attribLocation("shade", 7));
    EXPECT_GE(program->getAttribSemanticLocation(Kit::geom::Attrib::POSITION), 0);
    EXPECT_GE(program->getAttribSemanticLocation(Kit::geom::Attrib::TEX_COORD_0), 0);
    EXPECT_EQ(program->getAttribSemanticLocation(Kit::geom::Attrib::CUSTOM_3), 7);
    // The shader has no normal input, and a semantic without an attribute reports -1 instead of
    // failing.
    EXPECT_EQ(program->getAttribSemanticLocation(Kit::geom::Attrib::NORMAL), -1);
}

TEST_F(GlslProgTest, FailuresThrowWithTheDriversLog) {
    struct Case {
        const char* what;
        GlslProg::Format format;
        // True when the fault should surface only at linking, false when a single shader must
        // already fail to compile.
        bool link;
    };
    const Case cases[] = {
        {"vertex syntax", GlslProg::Format().vertex("#version 450\nvoid main() { gl_Position = nonsense; }").fragment(passFragment), false},
        {"fragment syntax", GlslProg::Format().vertex(passVertex).fragment("#version 450\nvoid main() { x }"), false},
        {"compute syntax", GlslProg::Format().compute("#version 450\nlayout(local_size_x = 1) in;\nvoid main() { y = 1; }"), false},
        {"no main", GlslProg::Format().vertex("#version 450\nvoid helper() {}").fragment(passFragment), true},
    };
    for (const auto& c : cases) {
        // The two exception types have separate handlers, and each compares its kind with the
        // case's flag. A failure is recorded without stopping, so the remaining cases still run.
        try {
            GlslProg::create(c.format);
            ADD_FAILURE() << c.what << " did not throw";
        } catch (const Kit::gl::GlslProgCompileExc& failure) {
            EXPECT_FALSE(c.link) << c.what;
            // Leaving off the first letter accepts both "Error" and "error", since drivers differ
            // in how they write it.
            EXPECT_NE(std::string(failure.what()).find("rror"), std::string::npos) << failure.what();
        } catch (const Kit::gl::GlslProgLinkExc& failure) {
            EXPECT_TRUE(c.link) << c.what;
            // Link logs vary too much to search for a word, so only a length beyond a bare few
            // words is asked for.
            EXPECT_GT(std::string(failure.what()).size(), 30u) << failure.what();
        }
    }
}

TEST_F(GlslProgTest, ComputeProgramWritesAnImageBoundFromARectangleTexture) {
    constexpr int width = 20, height = 12;
    auto texture = Kit::gl::Texture2d::create(
        width, height, Kit::gl::Texture2d::Format().target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA32F));
    auto program = GlslProg::create(GlslProg::Format().compute(R"(#version 450
        layout(local_size_x = 8, local_size_y = 8) in;
        layout(rgba32f, binding = 0) uniform writeonly image2DRect target;
        uniform ivec2 size;
        uniform float scale;
        void main() {
            ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
            if (cell.x >= size.x || cell.y >= size.y) return;
            imageStore(target, cell, vec4(cell.x, cell.y, scale * float(cell.x + 100 * cell.y), 1.0));
        })"));
    // The shader leaves out local_size_z, which GLSL then takes as 1.
    EXPECT_EQ(program->getComputeWorkGroupSize(), glm::ivec3(8, 8, 1));
    program->uniform("size", glm::ivec2(width, height));
    program->uniform("scale", 2.0f);
    program->bind();
    texture->bindImage(0, GL_WRITE_ONLY);
    // Rounds up to whole groups: 20 x 12 pixels need 3 x 2 groups, which cover 24 x 16 cells. The
    // shader returns early for cells beyond the size, and rounding down would leave the edges
    // unwritten.
    glDispatchCompute((width + 7) / 8, (height + 7) / 8, 1);
    // Image writes are not ordered against later texture reads by themselves; without this barrier
    // the read-back could return old contents.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);

    // Four floats per pixel; the check below looks at the third, which carries the scaled cell
    // number. Cell (3, 2) gives 2 * 203 = 406, so a swapped row or column shows.
    std::vector<float> texels(width * height * 4);
    texture->getData(GL_RGBA, GL_FLOAT, texels.data(), texels.size() * sizeof(float));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(texels[(y * width + x) * 4 + 2], 2.0f * float(x + 100 * y)) << x << "," << y;
    glUseProgram(0);
}

} // namespace

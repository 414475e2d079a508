/*
 * Checks that the context GLTest sets up is at least OpenGL 4.5 core and can really run compute
 * work. The second test compiles a shader, lets it fill a texture through an image binding, and
 * reads the texels back for comparison with the same formula on the CPU.
 */
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

using HeadlessContextTest = GLTest;

GLuint compileCompute(const char* source) {
    GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    // The shader is still attached, so this only marks it; it goes when the program is deleted.
    glDeleteShader(shader);
    return program;
}

TEST_F(HeadlessContextTest, IsOpenGL45Core) {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 45);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(HeadlessContextTest, ComputeShaderWritesRectangleTextureAndReadsBack) {
    constexpr int width = 20, height = 12;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    // A rectangle texture has exactly one level.
    glTexStorage2D(GL_TEXTURE_RECTANGLE, 1, GL_R32F, width, height);

    const GLuint program = compileCompute(R"(#version 450
        layout(local_size_x = 8, local_size_y = 8) in;
        layout(r32f, binding = 0) uniform writeonly image2DRect target;
        uniform ivec2 size;
        void main() {
            ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
            if (cell.x >= size.x || cell.y >= size.y) return;
            imageStore(target, cell, vec4(float(cell.x + 100 * cell.y)));
        })");
    glUseProgram(program);
    glUniform2i(glGetUniformLocation(program, "size"), width, height);
    glBindImageTexture(0, texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_R32F);
    // Rounded up to whole groups of 8: 3 x 2 groups cover 24 x 16 cells, and the shader's early
    // return drops those outside 20 x 12.
    glDispatchCompute((width + 7) / 8, (height + 7) / 8, 1);
    // Image stores are not ordered against later texture reads; without this barrier glGetTexImage
    // could return old texels.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);

    // The shader never produces -1, so a read-back that wrote nothing would show.
    std::vector<float> cells(width * height, -1.0f);
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_RED, GL_FLOAT, cells.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_FLOAT_EQ(cells[y * width + x], float(x + 100 * y)) << x << "," << y;

    glDeleteProgram(program);
    glDeleteTextures(1, &texture);
}

} // namespace

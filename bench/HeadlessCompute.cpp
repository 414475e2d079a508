// bench-link: durnholt_platform_kit
// Compute dispatches per second on the headless context: the floor every
// simulation figure stands on.
#include "Platform/Kit/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

void computeDispatch(benchmark::State& state) {
    Kit::HeadlessContext context;
    const int side = static_cast<int>(state.range(0));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glTexStorage2D(GL_TEXTURE_RECTANGLE, 1, GL_R32F, side, side);
    // Adds 1 to each cell, so a dispatch both reads and writes the texture.
    const char* source = R"(#version 450
        layout(local_size_x = 8, local_size_y = 8) in;
        layout(r32f, binding = 0) uniform image2DRect target;
        void main() {
            ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
            imageStore(target, cell, imageLoad(target, cell) + vec4(1.0));
        })";
    GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glUseProgram(program);
    // Image unit 0 and GL_R32F must agree with the binding and r32f format declared in the shader.
    glBindImageTexture(0, texture, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32F);
    for (auto _ : state) {
        // Groups are 8 x 8 cells: side 256 needs 32 x 32 groups. A side that is not a multiple of
        // 8 would leave its last cells untouched.
        glDispatchCompute(side / 8, side / 8, 1);
        // The next dispatch loads what this one stored, so those writes must be visible first.
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        glFinish();
    }
    // Items are cells: 65,536 per iteration at side 256.
    state.SetItemsProcessed(state.iterations() * side * side);
    glDeleteProgram(program);
    glDeleteShader(shader);
    glDeleteTextures(1, &texture);
}

BENCHMARK(computeDispatch)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

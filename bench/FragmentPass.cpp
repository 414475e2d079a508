// bench-link: durnholt_simulation
// The fragment-pass base: Operation::run copying four GL_RGBA32F rows of one
// layer into the four rows of another, at 256 x 256 and 1024 x 1024, against
// the same draw made with bare GL calls (the same program, framebuffer and
// textures; a vertex array made once). Both wait for the GPU. The goal is
// the pass at 0.9 times the bare draw's speed or better.
#include "RatioReporter.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/Operation.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace Simulation::Data;

// Built on the first call and then shared by both benchmarks, so the program cached in copyProgram
// stays usable from one to the next. Each benchmark calls this before copyProgram; since statics
// are destroyed in reverse order of construction, the program goes before its context.
Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

const char* const vertexSource = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;
void main() { texCoord = kitTexCoord0; gl_Position = kitModelViewProjection * kitPosition; })";

// Each fragment reads the texel under its own window position, with no filtering: gl_FragCoord
// (10.5, 20.5) truncates to cell (10, 20). This needs a viewport that starts at 0, 0 and has the
// size of the source. The four output locations let one draw fill four colour attachments.
const char* const fragmentSource = R"(#version 450
in vec2 texCoord;
uniform sampler2DRect data1;
uniform sampler2DRect data2;
uniform sampler2DRect data3;
uniform sampler2DRect data4;
layout(location = 0) out vec4 row0;
layout(location = 1) out vec4 row1;
layout(location = 2) out vec4 row2;
layout(location = 3) out vec4 row3;
void main() {
    ivec2 cell = ivec2(gl_FragCoord.xy);
    row0 = texelFetch(data1, cell);
    row1 = texelFetch(data2, cell);
    row2 = texelFetch(data3, cell);
    row3 = texelFetch(data4, cell);
})";

// The first call compiles the program, so a context must already be current. Later calls return
// the same object, which keeps shader differences out of the comparison.
Kit::gl::GlslProgRef copyProgram() {
    static Kit::gl::GlslProgRef program = Kit::gl::GlslProg::create(vertexSource, fragmentSource);
    return program;
}

// The 16 floats of a cell are four rows of four channels. All 16 hold the cell's index modulo 31,
// so cell 33 is filled with 2.0.
std::shared_ptr<Layers::Layer> filledLayer(glm::ivec2 size) {
    auto layer = std::make_shared<Layers::Generic>(4, "source", size, glm::ivec2(0, 0), 1);
    Array2D<std::array<float, 16>> cells(size, 1);
    for (std::size_t i = 0; i < cells.elementCount(); ++i)
        cells.data()[i].fill(float(i % 31));
    layer->write(cells);
    return layer;
}

void operationRun(benchmark::State& state) {
    context().makeCurrent();
    // The single argument sets both components, so 256 gives a 256 x 256 layer.
    const glm::ivec2 size(int(state.range(0)));
    const auto source = filledLayer(size);
    Layers::Generic target(4, "target", size, {0, 0}, 1);
    // The inputs are raw pointers into source, which is declared earlier and therefore outlives
    // the pass.
    Operations::Operation pass({{source.get(), 0}, {source.get(), 1}, {source.get(), 2}, {source.get(), 3}}, target,
                               copyProgram());
    // One run is made and finished before the loop, so first-use costs are not timed.
    pass.run();
    glFinish();
    for (auto _ : state) {
        pass.run();
        // Without this wait the loop could time just the queueing of commands.
        glFinish();
    }
}

// The same draw as bare GL: one rectangle of two triangles over the target's
// back buffer, the four rows bound to units 0 to 3.
void bareDraw(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    const auto source = filledLayer(size);
    Layers::Generic target(4, "target", size, {0, 0}, 1);
    const auto program = copyProgram();
    const GLuint handle = program->getHandle();
    const glm::vec2 extent(size);
    // x, y, s, t: texture coordinates in texels, (0, h) at the top left.
    const std::array<float, 16> quad{0.0f, 0.0f,     0.0f, extent.y, extent.x, 0.0f,     extent.x, extent.y,
                                     0.0f, extent.y, 0.0f, 0.0f,     extent.x, extent.y, extent.x, 0.0f};
    GLuint vertexArray = 0, buffer = 0;
    glCreateVertexArrays(1, &vertexArray);
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, sizeof(quad), quad.data(), GL_STATIC_DRAW);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLint position = glGetAttribLocation(handle, "kitPosition");
    const GLint texCoord = glGetAttribLocation(handle, "kitTexCoord0");
    glEnableVertexAttribArray(GLuint(position));
    // With the buffer bound, the pointer argument is a byte offset: vertices are 16 bytes apart,
    // positions start at byte 0 and texture coordinates at byte 8. The shader's vec4 gets z = 0
    // and w = 1 for the two components not supplied.
    glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(GLuint(texCoord));
    glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    // The vertex array recorded the buffer in the glVertexAttribPointer calls, so this unbinding
    // does not detach it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(handle);
    // Bottom and top are swapped to put y = 0 at the top: at side 256, y = 0 maps to +1 in clip
    // space and y = 256 to -1.
    const glm::mat4 projection = glm::ortho(0.0f, extent.x, extent.y, 0.0f, -1024.0f, 1024.0f);
    // glUniform calls act on the program in use, so glUseProgram has to come first.
    glUniformMatrix4fv(glGetUniformLocation(handle, "kitModelViewProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    for (int i = 0; i < 4; ++i)
        glUniform1i(glGetUniformLocation(handle, ("data" + std::to_string(i + 1)).c_str()), i);
    auto draw = [&] {
        // Fetched on each draw, because the swap that ends the previous draw can change which
        // buffer is the back one.
        glBindFramebuffer(GL_FRAMEBUFFER, target.getBackData()->framebuffer->getId());
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < 4; ++i)
            glBindTextureUnit(GLuint(i), source->getGPUData()->textures[std::size_t(i)].texture->getId());
        // The strip's two triangles share the diagonal from (0, h) to (w, 0), so together they
        // cover the whole target.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        target.swap();
    };
    draw();
    glFinish();
    for (auto _ : state) {
        draw();
        glFinish();
    }
    // The context outlives this function, so the framebuffer, program and vertex array bindings
    // are reset for whichever benchmark runs next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
}

// Wall time includes the wait in glFinish. UseRealTime also appends "/real_time" to the
// benchmark's name, which the lookup in main depends on.
BENCHMARK(bareDraw)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(operationRun)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* side : {"256", "1024"}) {
        // Gives keys such as "operationRun/256/real_time".
        const std::string suffix = std::string("/") + side + "/real_time";
        const auto pass = reporter.seconds.find("operationRun" + suffix);
        const auto bare = reporter.seconds.find("bareDraw" + suffix);
        // A benchmark left out by a command-line filter has no entry, and its ratio is skipped.
        // Speed is the inverse of time, hence bare over pass: 0.9 ms bare against 1.0 ms for the
        // pass prints 0.9.
        if (pass != reporter.seconds.end() && bare != reporter.seconds.end() && pass->second > 0)
            std::cout << "fragment pass speed / bare draw speed at " << side << ": " << bare->second / pass->second
                      << " (goal >= 0.9)\n";
    }
    benchmark::Shutdown();
    return 0;
}

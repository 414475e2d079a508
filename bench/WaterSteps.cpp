// bench-link: durnholt_simulation
// Water steps per second: one update of the water store at level 2 (all three
// water passes) over the whole map, waited for on the GPU, at four world
// sizes, against the bare virtual-pipe step (flux pass and water-height
// update, RGBA32F, nothing else) on a grid of the same size in the same run.
// The ratio printed at the end is water steps per second over bare steps per
// second. The inputs the store reads but whose stores come later are the
// passive stand-ins of the water tests.
#include "Simulation/Data/WaterWorld.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace WaterWorldSupport;

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

// Hills with rivers running, so every branch of the passes does work.
Cell hillyCell(glm::ivec2 p) {
    Cell cell;
    cell.land = 60.0f + 30.0f * std::sin(float(p.x) * 0.05f) * std::cos(float(p.y) * 0.04f);
    cell.water = 0.2f;
    cell.rain = 0.0001f;
    cell.dirt = float(p.x % 3) * 4.0f;
    return cell;
}

void waterSteps(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    WaterWorld world(size);
    world.write(hillyCell);
    world.steps(3);
    glFinish();
    for (auto _ : state) {
        world.step(2);
        glFinish();
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The textbook virtual-pipe model: outflows to the four neighbours grow with
// the drop in surface height and are scaled so a column never sends more than
// it holds; the depth then changes by what flows in less what flows out.
const char* const barePreamble = R"(#version 450
layout(local_size_x = 8, local_size_y = 8) in;
uniform ivec2 size;
const ivec2 NEIGHBOURS[4] = ivec2[4](ivec2(0, -1), ivec2(1, 0), ivec2(0, 1), ivec2(-1, 0));
const float DT = 0.2;
const float PIPE = 9.81; // cross-section times gravity over length
)";

const char* const bareFlux = R"(
layout(binding = 0) uniform sampler2DRect heights; // land, water
layout(binding = 1) uniform sampler2DRect flux;
layout(rgba32f, binding = 0) writeonly uniform image2DRect fluxOut;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, size)))
        return;
    vec4 here = texelFetch(heights, cell);
    vec4 flows = texelFetch(flux, cell);
    for (int i = 0; i < 4; ++i) {
        ivec2 next = cell + NEIGHBOURS[i];
        vec4 there = texelFetch(heights, clamp(next, ivec2(0), size - 1));
        bool open = all(greaterThanEqual(next, ivec2(0))) && all(lessThan(next, size));
        flows[i] = open ? max(0.0, flows[i] + DT * PIPE * (here.x + here.y - there.x - there.y)) : 0.0;
    }
    float sent = (flows.x + flows.y + flows.z + flows.w) * DT;
    if (sent > here.y)
        flows *= here.y / sent;
    imageStore(fluxOut, cell, flows);
}
)";

const char* const bareUpdate = R"(
layout(binding = 0) uniform sampler2DRect heights;
layout(binding = 1) uniform sampler2DRect flux;
layout(rgba32f, binding = 0) writeonly uniform image2DRect heightsOut;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, size)))
        return;
    vec4 here = texelFetch(heights, cell);
    vec4 out4 = texelFetch(flux, cell);
    float inflow = 0.0;
    for (int i = 0; i < 4; ++i)
        inflow += texelFetch(flux, clamp(cell + NEIGHBOURS[i], ivec2(0), size - 1))[i ^ 2];
    here.y = max(here.y + DT * (inflow - (out4.x + out4.y + out4.z + out4.w)), 0.0);
    imageStore(heightsOut, cell, here);
}
)";

// Two RGBA32F rectangle textures per quantity, read one and written the other.
class BarePipe {
public:
    explicit BarePipe(int side) : side(side) {
        flux = Kit::gl::GlslProg::create(
            Kit::gl::GlslProg::Format().compute(std::string(barePreamble) + bareFlux));
        update = Kit::gl::GlslProg::create(
            Kit::gl::GlslProg::Format().compute(std::string(barePreamble) + bareUpdate));
        glCreateTextures(GL_TEXTURE_RECTANGLE, 4, textures.data());
        std::vector<std::array<float, 4>> start(std::size_t(side) * std::size_t(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                start[std::size_t(y * side + x)] = {hillyCell({x, y}).land, 0.2f, 0.0f, 0.0f};
        const std::vector<std::array<float, 4>> zero(start.size(), {0.0f, 0.0f, 0.0f, 0.0f});
        for (int i = 0; i < 4; ++i) {
            glTextureStorage2D(textures[std::size_t(i)], 1, GL_RGBA32F, side, side);
            glTextureSubImage2D(textures[std::size_t(i)], 0, 0, 0, side, side, GL_RGBA, GL_FLOAT,
                                (i < 2 ? start : zero).data());
        }
    }
    ~BarePipe() { glDeleteTextures(4, textures.data()); }

    void step() {
        pass(*flux, heights(0), fluxes(0), fluxes(1));
        flip[1] ^= 1;
        pass(*update, heights(0), fluxes(0), heights(1));
        flip[0] ^= 1;
    }

private:
    GLuint heights(int which) const { return textures[std::size_t(flip[0] ^ which)]; }
    GLuint fluxes(int which) const { return textures[std::size_t(2 + (flip[1] ^ which))]; }

    void pass(const Kit::gl::GlslProg& program, GLuint first, GLuint second, GLuint written) {
        program.bind();
        program.uniform("size", glm::ivec2(side));
        glBindTextureUnit(0, first);
        glBindTextureUnit(1, second);
        glBindImageTexture(0, written, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        const GLuint groups = GLuint((side + 7) / 8);
        glDispatchCompute(groups, groups, 1);
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    }

    int side;
    Kit::gl::GlslProgRef flux, update;
    std::array<GLuint, 4> textures{};
    std::array<int, 2> flip{0, 0};
};

void barePipeSteps(benchmark::State& state) {
    context().makeCurrent();
    BarePipe pipe(int(state.range(0)));
    for (int i = 0; i < 3; ++i)
        pipe.step();
    glFinish();
    for (auto _ : state) {
        pipe.step();
        glFinish();
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(waterSteps)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(barePipeSteps)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the time of a step per run so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }

    void printRatios() const {
        std::printf("\nwater step against the bare virtual-pipe step (steps/s over steps/s):\n");
        for (int side : {256, 512, 1024, 2048}) {
            const auto water = seconds.find("waterSteps/" + std::to_string(side) + "/real_time");
            const auto bare = seconds.find("barePipeSteps/" + std::to_string(side) + "/real_time");
            if (water == seconds.end() || bare == seconds.end())
                continue;
            std::printf("  %4d x %-4d  %.3f  (water %.2f ms, bare %.2f ms)\n", side, side,
                        bare->second / water->second, water->second * 1e3, bare->second * 1e3);
        }
    }

private:
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

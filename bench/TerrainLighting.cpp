// bench-link: durnholt_simulation
// Terrain lighting at 1024 x 1024: both shadow maps plus one quarter of the
// lighting pass, against a compute pass that reads water row 0 and writes
// one value a cell (the reference: the goal is at most 4 times its time).
// Both wait for the GPU. The two halves also run alone, to show where the
// time goes, and the pair once more in turn, iteration by iteration, with
// the ratio of the processor time both take.
#include "AlternatingFrames.h"
#include "ProcessorTime.h"
#include "Graphics/Lighting.h"
#include "RatioReporter.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Lighting.h"
#include "Simulation/Data/LayerTestSupport.h"
#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/TerrainLightingPasses.h"

#include "Platform/Kit/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

using namespace Simulation::Data;
using LayerTestSupport::TestLayer;

constexpr glm::ivec2 size{1024, 1024};

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

struct Terrain {
    Terrain() {
        Array2D<std::array<float, 4>> cells(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const float land = 60.0f + 30.0f * std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.04f);
                cells.at({x, y}) = {land, 0.0f, land, land};
            }
        water.write(cells);
    }
    TestLayer water{{GL_RGBA32F}, size, "water", {false, false}};
    TestLayer debug{{GL_RGBA32F, GL_RGBA32F}, size, "debugOutput", {false, false}};
};

// The scene's lighting over the terrain, sun at 9 o'clock.
struct Lit {
    Lit() {
        lighting.passes = std::make_shared<Operations::TerrainLightingPasses>();
        lighting.createLayers(1, size);
        lighting.setHourOfDay(9.0f);
    }
    void calculate() { lighting.calculate(terrain.water, terrain.debug, false); }
    void shadows() { lighting.passes->calculateShadows(terrain.water, *lighting.shadowLayer, lighting); }

    Terrain terrain;
    Graphics::Lighting lighting;
};

template <typename Pass>
void timeWaitingForTheGpu(benchmark::State& state, Pass&& pass) {
    pass();
    glFinish();
    for (auto _ : state) {
        pass();
        glFinish();
    }
}

void shadowsAndOneLightingQuarter(benchmark::State& state) {
    context().makeCurrent();
    Lit lit;
    timeWaitingForTheGpu(state, [&] { lit.calculate(); });
}

void shadowsAlone(benchmark::State& state) {
    context().makeCurrent();
    Lit lit;
    timeWaitingForTheGpu(state, [&] { lit.shadows(); });
}

void oneLightingQuarterAlone(benchmark::State& state) {
    context().makeCurrent();
    Lit lit;
    lit.lighting.shadowsEnabled = false;
    timeWaitingForTheGpu(state, [&] { lit.calculate(); });
}

constexpr const char* oneValueACell = R"(#version 450
layout(local_size_x = 8, local_size_y = 8) in;
layout(binding = 0) uniform sampler2DRect heights;
layout(r8, binding = 0) writeonly uniform image2DRect target;
uniform ivec2 lighting_size;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, lighting_size)))
        return;
    imageStore(target, cell, vec4(fract(texelFetch(heights, cell).z)));
}
)";

// The reference: the cheapest pass over the same cells.
struct OneReadOneWrite {
    explicit OneReadOneWrite(Layers::Layer& water)
        : pass({Operations::LayerBinding(water, {{0, Operations::Access::Read}}),
                Operations::LayerBinding(target, {{0, Operations::Access::Write}})},
               Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(oneValueACell)),
               Operations::ComputeOperation::workGroupsFor(size)) {}

    Layers::Lighting target{size, {0, 0}, 1};
    Operations::ComputeOperation pass;
};

void readOneWriteOne(benchmark::State& state) {
    context().makeCurrent();
    Terrain terrain;
    OneReadOneWrite reference(terrain.water);
    timeWaitingForTheGpu(state, [&] { reference.pass.dispatch(); });
}

// Time over the reference's, from both run in turn every iteration: on a
// shared machine the separate runs above can meet very different loads.
double alternatingRatio = 0.0;
double workRatio = 0.0;

void inTurnWithTheReference(benchmark::State& state) {
    context().makeCurrent();
    Lit lit;
    OneReadOneWrite reference(lit.terrain.water);
    double lightingWork = 0.0, referenceWork = 0.0;
    auto lighting = [&] {
        lit.calculate();
        glFinish();
    };
    auto oneReadOneWrite = [&] {
        reference.pass.dispatch();
        glFinish();
    };
    lighting();
    oneReadOneWrite();
    timeAgainstReference(
        state, "lighting", [&] { addProcessorTime(lightingWork, lighting); }, "reference",
        [&] { addProcessorTime(referenceWork, oneReadOneWrite); });
    alternatingRatio = 1.0 / state.counters["ratio"];
    workRatio = referenceWork > 0.0 ? lightingWork / referenceWork : 0.0;
}

BENCHMARK(readOneWriteOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(shadowsAndOneLightingQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(shadowsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oneLightingQuarterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(inTurnWithTheReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = RatioReporter::timeOf(reporter.seconds, "readOneWriteOne");
    if (reference > 0.0)
        std::printf("shadows and one lighting quarter / one read and one write a cell: %.2f (goal <= 4)\n",
                    RatioReporter::timeOf(reporter.seconds, "shadowsAndOneLightingQuarter") / reference);
    if (alternatingRatio > 0.0)
        std::printf("the same, both run in turn every iteration: %.2f (goal <= 4)\n", alternatingRatio);
    if (workRatio > 0.0)
        std::printf("their processor time, all threads, in turn: %.2f\n", workRatio);
    benchmark::Shutdown();
    return 0;
}

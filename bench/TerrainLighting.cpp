// bench-link: durnholt_simulation
// Terrain lighting at 1024 x 1024: both shadow maps plus one quarter of the
// lighting pass, against a compute pass that reads water row 0 and writes
// one value a cell (the reference: the goal is at most 4 times its time).
// Both wait for the GPU. The two halves also run alone, to show where the
// time goes.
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

void shadowsAndOneLightingQuarter(benchmark::State& state) {
    context().makeCurrent();
    Terrain terrain;
    Graphics::Lighting lighting;
    lighting.passes = std::make_shared<Operations::TerrainLightingPasses>();
    lighting.createLayers(1, size);
    lighting.setHourOfDay(9.0f);
    lighting.calculate(terrain.water, terrain.debug, false);
    glFinish();
    for (auto _ : state) {
        lighting.calculate(terrain.water, terrain.debug, false);
        glFinish();
    }
}

void shadowsAlone(benchmark::State& state) {
    context().makeCurrent();
    Terrain terrain;
    Graphics::Lighting lighting;
    lighting.passes = std::make_shared<Operations::TerrainLightingPasses>();
    lighting.createLayers(1, size);
    lighting.setHourOfDay(9.0f);
    lighting.passes->calculateShadows(terrain.water, *lighting.shadowLayer, lighting);
    glFinish();
    for (auto _ : state) {
        lighting.passes->calculateShadows(terrain.water, *lighting.shadowLayer, lighting);
        glFinish();
    }
}

void oneLightingQuarterAlone(benchmark::State& state) {
    context().makeCurrent();
    Terrain terrain;
    Graphics::Lighting lighting;
    lighting.passes = std::make_shared<Operations::TerrainLightingPasses>();
    lighting.createLayers(1, size);
    lighting.setHourOfDay(9.0f);
    lighting.shadowsEnabled = false;
    lighting.calculate(terrain.water, terrain.debug, false);
    glFinish();
    for (auto _ : state) {
        lighting.calculate(terrain.water, terrain.debug, false);
        glFinish();
    }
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
void readOneWriteOne(benchmark::State& state) {
    context().makeCurrent();
    Terrain terrain;
    Layers::Lighting target(size, {0, 0}, 1);
    auto program = Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(oneValueACell));
    Operations::ComputeOperation pass({Operations::LayerBinding(terrain.water, {{0, Operations::Access::Read}}),
                                       Operations::LayerBinding(target, {{0, Operations::Access::Write}})},
                                      program, Operations::ComputeOperation::workGroupsFor(size));
    pass.dispatch();
    glFinish();
    for (auto _ : state) {
        pass.dispatch();
        glFinish();
    }
}

BENCHMARK(readOneWriteOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(shadowsAndOneLightingQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(shadowsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oneLightingQuarterAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = RatioReporter::timeOf(reporter.seconds, "readOneWriteOne");
    if (reference > 0.0)
        std::printf("shadows and one lighting quarter / one read and one write a cell: %.2f (goal <= 4)\n",
                    RatioReporter::timeOf(reporter.seconds, "shadowsAndOneLightingQuarter") / reference);
    benchmark::Shutdown();
    return 0;
}

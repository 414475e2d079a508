// bench-link: durnholt_simulation
// The climate passes (temperature, season dates, ice, lava, biomes, a
// rock-depth tile) against a trivial compute pass that reads and writes the
// same rows of the same layers, both timed in the same run and waited for
// on the GPU; "ratio" is pass time / trivial time (goal: 3 or less). The full
// rock-depth rebuild is measured against a pass that writes a constant into
// every texel of the volume (goal: 2 or less).
#include "Simulation/Data/ClimateWorld.h"
#include "TrivialPass.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/Operations/CalculateSeasonDates.h"
#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace ClimateWorldSupport;
using namespace Simulation::Data::Operations;

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

Kit::gl::GlslProgRef constantVolumeProgram() {
    return Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(R"(#version 450
layout(local_size_x = 8, local_size_y = 8) in;
layout(rgba8, binding = 0) writeonly uniform image3D volume;
uniform ivec3 volumeSize;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, volumeSize.xz)))
        return;
    for (int level = 0; level < volumeSize.y; ++level)
        imageStore(volume, ivec3(cell.x, level, cell.y), vec4(0.5));
}
)"));
}

// A pass and its reference timed alternately. On a shared machine a burst of
// load lands on one sample or the other, so besides the ratio of the means
// the ratio of the fastest samples is given: each is the pass's own cost.
struct PairedTimes {
    double pass = 0.0, reference = 0.0;
    double fastestPass = 1e30, fastestReference = 1e30;
    int64_t count = 0;

    void add(double passSeconds, double referenceSeconds) {
        pass += passSeconds;
        reference += referenceSeconds;
        fastestPass = std::min(fastestPass, passSeconds);
        fastestReference = std::min(fastestReference, referenceSeconds);
        ++count;
    }
    void report(benchmark::State& state, const char* referenceName) const {
        state.counters[referenceName] = reference / double(std::max<int64_t>(count, 1)) * 1000.0;
        state.counters["ratio"] = pass / reference;
        state.counters["fastest_ratio"] = fastestPass / fastestReference;
    }
};

// Times the operation and its trivial twin alternately.
template <typename MakeOperation>
void comparePasses(benchmark::State& state, MakeOperation make) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    ClimateWorld world(size);
    world.writeLand([&](glm::ivec2 p) { return 80.0f + 60.0f * std::sin(float(p.x) * 0.03f) * std::cos(float(p.y) * 0.02f); });
    world.writeLava([&](glm::ivec2 p) { return (p.x / 32 + p.y / 32) % 5 == 0 ? 4.0f : 0.0f; });
    world.run("temperature", 2);
    std::unique_ptr<ComputeOperation> operation = make(world);
    std::unique_ptr<ComputeOperation> trivial = make(world);
    // The reference does a cell per invocation over the whole grid, whatever
    // share of it an invocation of the pass takes on.
    trivial->program = TrivialPass::programFor(*trivial, size);
    trivial->workGroups = ComputeOperation::workGroupsFor(size);
    operation->dispatch();
    trivial->dispatch();
    PairedTimes times;
    for (auto _ : state) {
        const double pass = TrivialPass::secondsOf([&] { operation->dispatch(); });
        times.add(pass, TrivialPass::secondsOf([&] { trivial->dispatch(); }));
        state.SetIterationTime(pass);
    }
    times.report(state, "trivial_ms");
}

void temperature(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) {
        return std::make_unique<CalculateTemperature>(w.layer("temperature"), *w.water, w.config);
    });
}
void seasonDates(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) {
        return std::make_unique<CalculateSeasonDates>(w.layer("temperature"), *w.water, w.config);
    });
}
void ice(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) {
        return std::make_unique<IceFlow>(w.layer("ice"), w.layer("iceActivation"), w.layer("sentinals"), *w.water,
                                         w.layer("temperature"), w.layer("rainfall"), w.layer("rockProperties"),
                                         w.layer("debugOutput"), w.layer("lava"), w.config, true);
    });
}
void lavaStep1(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) { return std::make_unique<LavaFlowStep1>(w.layer("lava"), *w.water); });
}
void lavaStep2(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) {
        return std::make_unique<LavaFlowStep2>(w.layer("lava"), *w.water, w.layer("rockProperties"), true);
    });
}
void biomes(benchmark::State& state) {
    comparePasses(state, [](ClimateWorld& w) {
        return std::make_unique<CalculateBiomes>(w.layer("biome"), w.layer("additional"), *w.water,
                                                 w.layer("rockProperties"), w.layer("rainfall"), w.layer("lava"),
                                                 w.layer("temperature"), w.layer("ice"), w.layer("debugOutput"),
                                                 w.config);
    });
}

// The full rebuild of the volume against writing a constant into all of it.
void rockDepthsFull(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    ClimateWorld world(size);
    world.writeLand([&](glm::ivec2 p) { return 80.0f + 60.0f * std::sin(float(p.x) * 0.03f); });
    auto volume = Graphics::Terrain::createRockDepthsTexture(size);
    CalculateRockDepths pass(volume, *world.water, world.layer("lava"), world.layer("rockProperties"),
                             world.layer("debugOutput"), true, 0);
    const auto constant = constantVolumeProgram();
    const auto writeConstant = [&] {
        constant->bind();
        constant->uniform("volumeSize", glm::ivec3(size.x, Graphics::Terrain::rockDepthLevels, size.y));
        glBindImageTexture(0, volume->getId(), 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA8);
        glDispatchCompute(GLuint((size.x + 7) / 8), GLuint((size.y + 7) / 8), 1);
        glMemoryBarrier(GL_ALL_BARRIER_BITS);
        glUseProgram(0);
    };
    pass.dispatch();
    writeConstant();
    PairedTimes times;
    for (auto _ : state) {
        const double run = TrivialPass::secondsOf([&] { pass.dispatch(); });
        times.add(run, TrivialPass::secondsOf(writeConstant));
        state.SetIterationTime(run);
    }
    times.report(state, "constant_ms");
}

// One of the 16 tiles, as every frame that ran steps does.
void rockDepthsTile(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    ClimateWorld world(size);
    world.writeLand([&](glm::ivec2 p) { return 80.0f + 60.0f * std::sin(float(p.x) * 0.03f); });
    world.service.addNamedLayer("rockDepths", Graphics::Terrain::createRockDepthsTexture(size));
    int step = 0;
    for (auto _ : state)
        state.SetIterationTime(TrivialPass::secondsOf([&] { CalculateRockDepths::calculate(world.service, 1, false, step++); }));
}

#define CLIMATE_BENCHMARK(name) \
    BENCHMARK(name)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()

CLIMATE_BENCHMARK(temperature);
CLIMATE_BENCHMARK(seasonDates);
CLIMATE_BENCHMARK(ice);
CLIMATE_BENCHMARK(lavaStep1);
CLIMATE_BENCHMARK(lavaStep2);
CLIMATE_BENCHMARK(biomes);
CLIMATE_BENCHMARK(rockDepthsFull);
CLIMATE_BENCHMARK(rockDepthsTile);

} // namespace

BENCHMARK_MAIN();

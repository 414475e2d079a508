// bench-link: durnholt_simulation
// One world step (a frame of speed mode 0) against the water store's step
// alone, in the same run and on the same world: everything the step marks
// and runs (water, rock properties, temperature, ice, the biome on every 24th
// step, the animals and the biodiversity once in 60 steps, the rock depths,
// the GPU flush), waited for on the GPU. The goal is a whole step within
// twice the water step. The ice cases time the ice store with and without
// its rest check, against the same water step.
#include "Simulation/Worlds/RunningWorld.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/Stores/Ice.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace RunningWorldSupport;

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

// The steps counter writes its learned count back: keep it out of the
// player's own settings.
Util::Config& settings() {
    static Util::Config* config = [] {
        static std::string folder = "/tmp/durnholt-bench-XXXXXX";
        if (mkdtemp(folder.data()))
            setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return new Util::Config();
    }();
    return *config;
}

void worldStep(benchmark::State& state) {
    context().makeCurrent();
    auto world = makeRunningWorld(settings(), glm::ivec2(int(state.range(0))));
    for (int i = 0; i < 3; ++i)
        world->update();
    glFinish();
    for (auto _ : state) {
        world->update();
        glFinish();
    }
    state.counters["steps"] = double(world->stepCount);
    // Jobs still queued at the end: what the 8 ms budget left for later frames.
    state.counters["queued"] = double(world->updateService->jobCount());
}

void waterStep(benchmark::State& state) {
    context().makeCurrent();
    auto world = makeRunningWorld(settings(), glm::ivec2(int(state.range(0))));
    for (int i = 0; i < 3; ++i)
        world->update();
    glFinish();
    for (auto _ : state) {
        world->updateService->invalidateStore("water", 2);
        world->updateService->getLayer("water", 0, {0, 0}, false);
        glFinish();
    }
}

// Where the rest of a world step goes: one update of another store that the
// step runs, at the level the step asks (the land height at the world's own
// resolution, as the step asks for it), and one tile of the rock depths.
void storeStep(benchmark::State& state) {
    static const char* const names[] = {"temperature",  "ice",          "biome",          "rockDepths", "animals",
                                        "biodiversity", "rockProperties", "waterOffset", "landHeight"};
    const char* name = names[state.range(1)];
    const int resolution = std::string(name) == "landHeight" ? 1 : 0;
    context().makeCurrent();
    auto world = makeRunningWorld(settings(), glm::ivec2(int(state.range(0))));
    for (int i = 0; i < 3; ++i)
        world->update();
    glFinish();
    int run = 0;
    for (auto _ : state) {
        if (state.range(1) == 3) {
            Simulation::Data::Operations::CalculateRockDepths::calculate(*world->updateService, 1, false, run++);
        } else {
            world->updateService->invalidateStore(name, 1);
            world->updateService->getLayer(name, resolution, {0, 0}, false);
        }
        glFinish();
    }
    state.SetLabel(name);
}

// A world too warm for snow (30 degrees at sea level all year) or in a cold
// spell (-10), with the ice store's rest check on or off, after enough steps
// for the warm world's ice to be at rest.
std::unique_ptr<Simulation::Worlds::World> climateWorld(int side, bool warm, bool restChecks) {
    auto world = makeRunningWorld(settings(), glm::ivec2(side));
    Simulation::Worlds::TemperatureSettings climate;
    climate.sealevelMeanTemperatureCelsiusPoints.fill(warm ? 30.0f : -10.0f);
    climate.annualTemperatureVariationCelsius = 0.0f;
    world->setTemperature(climate);
    dynamic_cast<Simulation::Data::Stores::Ice&>(world->updateService->getStore("ice")).restChecks = restChecks;
    for (int i = 0; i < 4; ++i)
        world->update();
    glFinish();
    return world;
}

// The ice store's update alone: on the warm world with the check the pass is
// left out; on the cold one the pass always runs, and the check only once a
// day of steps.
void iceStep(benchmark::State& state) {
    context().makeCurrent();
    const bool warm = state.range(1) != 0;
    const bool checks = state.range(2) != 0;
    auto world = climateWorld(int(state.range(0)), warm, checks);
    for (auto _ : state) {
        world->updateService->invalidateStore("ice", 1);
        world->updateService->getLayer("ice", 0, {0, 0}, false);
        glFinish();
    }
    state.SetLabel(std::string(warm ? "warm" : "cold") + (checks ? " checked" : " unchecked"));
}

// One whole world step (at most one a frame, as after an edit) on the warm
// world, with the frames it takes, the ice's rest check off or on.
void warmWorldStep(benchmark::State& state) {
    context().makeCurrent();
    auto world = climateWorld(int(state.range(0)), true, state.range(1) != 0);
    for (auto _ : state) {
        // A frame whose budget ran out before the water's update takes no
        // step but runs the queued updates: frames until one step is taken.
        const std::int32_t before = world->stepCount;
        for (int frame = 0; frame < 16 && world->stepCount == before; ++frame) {
            world->singleStep = true;
            world->update();
        }
        glFinish();
    }
    state.SetLabel(state.range(1) != 0 ? "checked" : "unchecked");
}

BENCHMARK(iceStep)->ArgsProduct({{512, 1024}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warmWorldStep)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(storeStep)->ArgsProduct({{512, 1024}, {0, 1, 2, 3, 4, 5, 6, 7, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(waterStep)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(worldStep)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

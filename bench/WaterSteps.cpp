// bench-link: durnholt_simulation
// Water steps per second: one update of the water store at level 2 (all three
// water passes) over the whole map, waited for on the GPU, at three world
// sizes. The inputs the store reads but whose stores come later are the
// passive stand-ins of the water tests.
#include "Simulation/Data/WaterWorld.h"

#include "Platform/Kit/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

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

BENCHMARK(waterSteps)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

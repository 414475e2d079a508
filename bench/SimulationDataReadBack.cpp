// bench-link: durnholt_simulation
// Layer writes, synchronous reads and the asynchronous read-back path on the
// headless context: what a fetch of one layer row costs the main thread.
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"

#include "Platform/Kit/HeadlessContext.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>

namespace {

using namespace Simulation::Data;

class BenchLayer : public Layers::Layer {
public:
    BenchLayer(GLint format, glm::ivec2 size) : Layer(1, size, {0, 0}, 1, "bench", format, {glm::vec4(0.0f)}, true) {}
    const std::vector<std::string>& channelNames() const override {
        // Static because the function returns a reference, which has to outlive the call.
        static const std::vector<std::string> names{"a", "b", "c", "d"};
        return names;
    }
};

Kit::HeadlessContext& context() {
    // Created on first use and shared by all the benchmarks here. Each makes it current before it
    // builds a layer.
    static Kit::HeadlessContext instance;
    return instance;
}

void layerWrite(benchmark::State& state, GLint format) {
    context().makeCurrent();
    // One number fills both components, so an argument of 256 means 256 x 256 cells.
    const glm::ivec2 size(int(state.range(0)));
    BenchLayer layer(format, size);
    // Four floats a cell for either format: 16 MiB at side 1024, even when the layer is GL_RGBA8.
    Array2D<std::array<float, 4>> cells(size, 1);
    for (auto _ : state) {
        layer.write(cells);
        // Waits until the GPU is done; without it the loop could time little more than queueing
        // the commands.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * size.x * size.y);
}

void readRow(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    BenchLayer layer(GL_RGBA32F, size);
    for (auto _ : state)
        benchmark::DoNotOptimize(layer.readRow(0));
    state.SetItemsProcessed(state.iterations() * size.x * size.y);
}

// One swap, then polling until the newest read arrives, then the copy.
void readRowAsync(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size(int(state.range(0)));
    BenchLayer layer(GL_RGBA32F, size);
    for (auto _ : state) {
        layer.swap();
        std::unique_ptr<AsyncReader::ReadHandle> handle;
        // The handle stays null until a read has arrived. Flushing hands queued commands to the
        // driver, so the awaited read can progress while this loop spins.
        while (!(handle = layer.readRowAsync(0)))
            glFlush();
        benchmark::DoNotOptimize(handle->toArray());
    }
    state.SetItemsProcessed(state.iterations() * size.x * size.y);
}

// The second argument becomes part of the reported name, as in layerWrite/rgba32f/256, and the
// third is passed on as the format.
BENCHMARK_CAPTURE(layerWrite, rgba32f, GL_RGBA32F)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layerWrite, rgba8, GL_RGBA8)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(readRow)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(readRowAsync)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

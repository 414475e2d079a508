// bench-link: durnholt_simulation
// A measure's reduction on the GPU: MapReduce::Sum of one 1024 x 1024
// GL_RGBA32F row down to its 1 x 1 target, against one full-size copy pass
// of the same row into a framebuffer (the reference: the goal is at most 3
// times its time). Both wait for the GPU. The pair runs once more in turn,
// iteration by iteration, so both meet the same load of a shared machine;
// that run also reports the ratio of the processor time both take.
#include "AlternatingFrames.h"
#include "ProcessorTime.h"
#include "RatioReporter.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/MapReduce/Sum.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdio>

namespace {

using namespace Simulation::Data;

constexpr glm::ivec2 size{1024, 1024};

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

std::shared_ptr<Layers::Layer> filledRow() {
    auto layer = std::make_shared<Layers::Generic>(1, "grid", size, glm::ivec2(0, 0), 1);
    Array2D<std::array<float, 4>> cells(size, 1);
    for (int i = 0; i < size.x * size.y; ++i)
        cells.data()[i] = {float(i % 17) * 0.25f, 1.0f, 0.0f, 0.0f};
    layer->write(cells);
    return layer;
}

struct Summed {
    explicit Summed(const std::shared_ptr<Layers::Layer>& source) : sum({{source, 0}}, target(), 0, false, {0, 0}, {0, 0}) {}
    static std::shared_ptr<Layers::Generic> target() {
        auto layer = std::make_shared<Layers::Generic>(1, "measures", glm::ivec2(1, 1), glm::ivec2(0, 0), 1);
        layer->doubleBuffered = false;
        return layer;
    }
    void operator()() {
        sum.run();
        glFinish();
    }
    Operations::MapReduce::Sum sum;
};

// The reference: the row drawn once, texel for texel, into a framebuffer of its size.
struct FullSizeCopy {
    explicit FullSizeCopy(const std::shared_ptr<Layers::Layer>& source)
        : destination(size, 1, {source->getGPUData()->textures[0].format}, true),
          texture(source->getGPUData()->textures[0].texture) {}
    void operator()() {
        {
            Kit::gl::ScopedFramebuffer framebuffer(destination.framebuffer);
            Kit::gl::ScopedViewport viewport(size.x, size.y);
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatricesWindow(size.x, size.y);
            Kit::gl::draw(texture, Kit::Rectf(0.0f, 0.0f, float(size.x), float(size.y)));
        }
        glFinish();
    }
    GPUData destination;
    Kit::gl::Texture2dRef texture;
};

template <typename Pass>
void timeWaitingForTheGpu(benchmark::State& state) {
    context().makeCurrent();
    Pass pass(filledRow());
    pass();
    for (auto _ : state)
        pass();
}

void measureSum(benchmark::State& state) { timeWaitingForTheGpu<Summed>(state); }

void fullSizeCopy(benchmark::State& state) { timeWaitingForTheGpu<FullSizeCopy>(state); }

double alternatingRatio = 0.0;
double workRatio = 0.0;

void inTurnWithTheReference(benchmark::State& state) {
    context().makeCurrent();
    const auto source = filledRow();
    Summed sum(source);
    FullSizeCopy copy(source);
    sum();
    copy();
    double sumWork = 0.0, copyWork = 0.0;
    timeAgainstReference(
        state, "sum", [&] { addProcessorTime(sumWork, sum); }, "copy", [&] { addProcessorTime(copyWork, copy); });
    alternatingRatio = 1.0 / state.counters["ratio"];
    workRatio = copyWork > 0.0 ? sumWork / copyWork : 0.0;
}

BENCHMARK(fullSizeCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(measureSum)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(inTurnWithTheReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = RatioReporter::timeOf(reporter.seconds, "fullSizeCopy");
    if (reference > 0.0)
        std::printf("sum of a 1024 x 1024 row / one full-size copy pass: %.2f (goal <= 3)\n",
                    RatioReporter::timeOf(reporter.seconds, "measureSum") / reference);
    if (alternatingRatio > 0.0)
        std::printf("the same, both run in turn every iteration: %.2f (goal <= 3)\n", alternatingRatio);
    if (workRatio > 0.0)
        std::printf("their processor time, all threads, in turn: %.2f\n", workRatio);
    benchmark::Shutdown();
    return 0;
}

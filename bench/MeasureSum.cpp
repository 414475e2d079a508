// bench-link: durnholt_simulation
// A measure's reduction on the GPU: MapReduce::Sum of one 1024 x 1024
// GL_RGBA32F row down to its 1 x 1 target, against one full-size copy pass
// of the same row into a framebuffer (the reference: the goal is at most 3
// times its time). Both wait for the GPU.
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

void measureSum(benchmark::State& state) {
    context().makeCurrent();
    const auto source = filledRow();
    auto target = std::make_shared<Layers::Generic>(1, "measures", glm::ivec2(1, 1), glm::ivec2(0, 0), 1);
    target->doubleBuffered = false;
    Operations::MapReduce::Sum sum({{source, 0}}, target, 0, false, {0, 0}, {0, 0});
    sum.run();
    glFinish();
    for (auto _ : state) {
        sum.run();
        glFinish();
    }
}

// The reference: the row drawn once, texel for texel, into a framebuffer of its size.
void fullSizeCopy(benchmark::State& state) {
    context().makeCurrent();
    const auto source = filledRow();
    const auto& format = source->getGPUData()->textures[0].format;
    GPUData destination(size, 1, {format}, true);
    const auto texture = source->getGPUData()->textures[0].texture;
    auto copy = [&] {
        Kit::gl::ScopedFramebuffer framebuffer(destination.framebuffer);
        Kit::gl::ScopedViewport viewport(size.x, size.y);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatricesWindow(size.x, size.y);
        Kit::gl::draw(texture, Kit::Rectf(0.0f, 0.0f, float(size.x), float(size.y)));
    };
    copy();
    glFinish();
    for (auto _ : state) {
        copy();
        glFinish();
    }
}

BENCHMARK(fullSizeCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(measureSum)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = RatioReporter::timeOf(reporter.seconds, "fullSizeCopy");
    if (reference > 0.0)
        std::printf("sum of a 1024 x 1024 row / one full-size copy pass: %.2f (goal <= 3)\n",
                    RatioReporter::timeOf(reporter.seconds, "measureSum") / reference);
    benchmark::Shutdown();
    return 0;
}

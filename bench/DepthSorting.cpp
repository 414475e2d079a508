// bench-link: durnholt_display
// A 128 x 128 billboard chunk sorted through the depth-sorting service on its
// thread (request to response, wall clock) against sortIndicesByDepth on the
// same list called directly, in the same run. Both alternate between two
// cameras and sort on from the last order, as the service does.
// Goal: the service <= 1.5x the direct call.
#include "Display/Layers/DepthSorting/IndexGenerateRequest.h"
#include "Display/Layers/DepthSorting/IndexGenerateResponse.h"
#include "Display/Layers/DepthSorting/Service.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <thread>

#include "RatioReporter.h"

namespace {

const glm::ivec2 grid{128, 128};
namespace Kind = Util::Services::MessageKind;

// Both cameras look at (64, 0, 64), the middle of the chunk, from different sides: 0 stands at
// (300, 200, 400), anything else at (-100, 300, -200). Switching between them changes the depth
// order, so there is something to sort each time.
Kit::CameraPersp camera(int which) {
    Kit::CameraPersp made(1280, 720, 45.0f, 1.0f, 4000.0f);
    made.lookAt(which ? glm::vec3(-100.0f, 300.0f, -200.0f) : glm::vec3(300.0f, 200.0f, 400.0f), {64.0f, 0.0f, 64.0f});
    return made;
}

// The receiving end of the round trip. It starts no thread here; throughService drives it through
// handleMessages and watches `answers` to learn that a response has come.
class Reply : public Util::Services::Service {
public:
    Reply() : Service("depth_sorting_bench") {}
    int answers = 0;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        if (message->kind == Kind::IndexGenerateResponse)
            ++answers;
    }
};

void direct(benchmark::State& state) {
    auto indices = Graphics::Terrain::sequentialIndices(grid);
    const Kit::CameraPersp cameras[] = {camera(0), camera(1)};
    int turn = 0;
    for (auto _ : state) {
        // `turn ^= 1` runs 1, 0, 1, 0, so the second camera comes first. The indices are never
        // reset, so each sort begins with the order left for the other camera.
        Graphics::Terrain::sortIndicesByDepth(indices, grid, {0.0f, 0.0f}, cameras[turn ^= 1], false);
        benchmark::DoNotOptimize(indices.data());
    }
}

void throughService(benchmark::State& state) {
    // Declared before the service and so destroyed after it: the receiver outlives the service
    // that answers it.
    Reply reply;
    Display::Layers::DepthSorting::Service service;
    service.startThread();
    const Kit::CameraPersp cameras[] = {camera(0), camera(1)};
    Display::Layers::ChunkNode chunk;
    chunk.size = grid;
    int turn = 0;
    for (auto _ : state) {
        // The count is taken before the request goes out, so that even an answer arriving at once
        // is seen as a change.
        const int before = reply.answers;
        Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            Kind::IndexGenerateRequest,
            std::make_unique<Display::Layers::DepthSorting::IndexGenerateRequest>(grid, glm::vec2(0.0f),
                                                                                 cameras[turn ^= 1], 1, 1, chunk),
            reply, service.getId()));
        // Only one request is under way at a time: the iteration ends when its answer has been
        // counted. Yielding between polls lets the sorting thread run when cores are scarce.
        while (reply.answers == before) {
            reply.handleMessages();
            std::this_thread::yield();
        }
    }
}

// Real time is needed because the service sorts on another thread, whose work the benchmark
// thread's CPU time would leave out. The direct call is measured the same way to stay comparable.
BENCHMARK(direct)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(throughService)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Wall-clock seconds, matching UseRealTime above: 800 µs direct and 1200 µs through the
    // service would print 1.5, just within the goal.
    const double reference = RatioReporter::timeOf(reporter.seconds, "direct");
    const double service = RatioReporter::timeOf(reporter.seconds, "throughService");
    if (reference > 0 && service > 0)
        std::cout << "service / direct: " << service / reference << " (goal <= 1.5)\n";
    benchmark::Shutdown();
    return 0;
}

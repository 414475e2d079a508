// bench-link: durnholt_games
// How long a player waits for Escape or Done during a zoomable image export
// at the largest render (8192² where the driver makes it; llvmpipe does):
// the export works a step a frame, so a key is answered once the frame in
// hand ends and the export is taken down. Over a 1024² world (land rising
// west to east, a pond in a bowl), with trees and grass drawn to the view's
// edge as the panel offers, the exporter's frames are timed from its start
// through the first view: placing, its pieces and cutting its tiles. Counters:
// "longest_frame_ms" the longest of those frames, "teardown_ms" the end of
// the export (the exporter destroyed, its folder removed), "wait_ms" the two
// together, the most a player can wait once the export runs (goal: at most
// 1000); "start_ms" the frame the export starts in (the display and the
// render's framebuffer made, before the progress panel shows), and
// "render_side" the render's side. Needs an X display (xvfb-run).
#include "Support/TempFolder.h"
#include "Display/SceneWorld.h"

#include "Display/HeightCache.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Games::Components::Serialisation::Image::Exporter;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr glm::ivec2 cells{1024, 1024};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void escapeDuringLargestRender(benchmark::State& state) {
    static Kit::HeadlessContext context;
    context.makeCurrent();
    auto world = SceneSupport::makeSceneWorld(Util::Config::instance(), cells, SceneSupport::Cover::planted);
    world->startThreads();
    auto heights = SceneSupport::makeSceneHeights(*world);
    TempFolder folder;
    Games::Components::Serialisation::Image::Options options;
    options.folder = folder.path();
    options.name = "valley";
    options.renderTrees = true;
    options.renderGrass = true;

    double start = 0.0, longestFrame = 0.0, teardown = 0.0;
    int side = 0, frames = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        auto exporter = std::make_unique<Exporter>(*world, *heights, options, Util::Config::instance());
        exporter->setup();
        start = millisecondsSince(started);
        side = exporter->getRenderSize().x;
        // The first view: placed, drawn a piece a frame, cut a few tiles a
        // frame; the second view's placing ends it.
        const float firstView = 0.75f / float(std::max<std::size_t>(exporter->getPyramid().views.size(), 1));
        for (frames = 0; frames < 2000 && exporter->progress < firstView; ++frames) {
            world->update();
            const auto frame = Clock::now();
            exporter->update(Simulation::Data::TimeElapsed::fixedFrame());
            longestFrame = std::max(longestFrame, millisecondsSince(frame));
        }
        const auto ending = Clock::now();
        exporter.reset();
        teardown = std::max(teardown, millisecondsSince(ending));
        state.SetIterationTime(millisecondsSince(started) / 1000.0);
    }
    state.counters["start_ms"] = start;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["teardown_ms"] = teardown;
    state.counters["wait_ms"] = longestFrame + teardown;
    state.counters["render_side"] = side;
    state.counters["frames"] = frames;
}

BENCHMARK(escapeDuringLargestRender)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();

// bench-link: durnholt_display
// The display's frame (its update, its draw and the GPU's finish) over a
// 512² world at 1280 x 720 while lava flows from a pour on the ramp, and the
// same frame once the flow has stopped, each against this machine's limit
// for the picture in the same run: the display's drawn land chunks as bare
// lit grids into a 4x multisampled framebuffer (LandReference.h). Goal: the
// frame while lava flows at no more than 1.25 times the frame without a flow,
// each measured as its ratio to the reference. "lava_chunks" counts the lava
// chunks a frame drew, of "lava_listed" in view. The frame each figure was
// taken on is kept as screenshots/bench_lava_frame_<case>.png in the folder
// the benchmark runs in.
#include "Display/DisplaySupport.h"
#include "Display/SceneWorld.h"

#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Graphics/GLState.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "LandReference.h"
#include "RatioReporter.h"

namespace {

constexpr glm::ivec2 window{1280, 720};
constexpr glm::ivec2 cells{512, 512};
constexpr double goal = 1.25;

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext made;
    return made;
}

struct Scene {
    Scene() {
        context().makeCurrent();
        world = SceneSupport::makeSceneWorld(Util::Config::instance(), cells);
        world->startThreads();
        heights = SceneSupport::makeSceneHeights(*world);
        display = std::make_unique<Display::Manager>(*world, *heights, window);
        display->useLayerCatalogue();
        camera.persp.setReversedDepth(true);
        camera.persp.setPerspective(50.0f, float(window.x) / float(window.y), 10.0f, 200000.0f);
        // At play height over the south of the map, looking north across it.
        camera.place({4096.0f, 3000.0f, 10500.0f}, {4096.0f, 500.0f, 5000.0f});
        display->setCamera(&camera);
        frameTarget = Kit::gl::Fbo::create(window.x, window.y);
        reference = std::make_unique<LandReference::Reference>(*display, window);

        // Lava poured on the ramp east of the pond, and a few of the flow's
        // steps; the flow goes on for thousands more.
        const glm::ivec2 cell{400, 256};
        Simulation::Worlds::WorldEdit pour;
        pour.method = std::int32_t(Simulation::Worlds::EditMethod::Smooth);
        pour.object = std::int32_t(Simulation::Worlds::EditObject::Lava);
        pour.size = 320.0f;
        pour.magnitude = 4.0f;
        pour.position = SceneSupport::worldPoint(cell, SceneSupport::land(cell, cells));
        world->setPaused(false);
        for (int i = 0; i < 12; ++i) {
            world->applyEdit(pour);
            world->update();
        }
        world->setPaused(true);
        settle();
    }

    // Frames until every visible layer has its chunks, and a few more for
    // the lava's marks.
    void settle() {
        for (int i = 0; i < 400 && (i < 6 || !display->allVisibleLayersReady()); ++i)
            frame();
    }

    void frame() {
        display->update();
        Kit::gl::ScopedFramebuffer bound(frameTarget);
        Graphics::resetGLState(window.x, window.y);
        display->draw(Util::Time::sinceStart());
        glFinish();
    }

    void keepFrame(const std::string& name) {
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/bench_lava_frame_" + name + ".png",
                        frameTarget->readPixels8u(frameTarget->getBounds()));
    }

    int lavaChunksShown() const {
        int shown = 0;
        const auto lava = display->findLayer("lava");
        if (world->isLavaFlowing())
            for (const auto& node : lava->drawList)
                shown += lava->chunks.at(node)->visible;
        return shown;
    }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
    Kit::gl::FboRef frameTarget;
    std::unique_ptr<LandReference::Reference> reference;
};

// Let go before main returns, while the services its world's threads talk to
// are still there.
std::unique_ptr<Scene> held;

// Each case's frame over its reference, for the closing line.
double flowingOver = 0.0, stillOver = 0.0;

Scene& scene() {
    if (!held)
        held = std::make_unique<Scene>();
    return *held;
}

// The frame and the reference in turn, so that both meet the same load.
void displayFrame(benchmark::State& state, bool flowing) {
    Scene& s = scene();
    if (!flowing) {
        s.world->lavaSteps = 0;
        s.settle();
    }
    double frameTime = 0.0, referenceTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        s.frame();
        auto middle = std::chrono::steady_clock::now();
        s.reference->frame(true);
        auto end = std::chrono::steady_clock::now();
        frameTime += std::chrono::duration<double>(middle - start).count();
        referenceTime += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = double(state.iterations());
    state.counters["frame_ms"] = 1000.0 * frameTime / frames;
    state.counters["reference_ms"] = 1000.0 * referenceTime / frames;
    state.counters["over_reference"] = frameTime / referenceTime;
    (flowing ? flowingOver : stillOver) = frameTime / referenceTime;
    state.counters["lava_chunks"] = s.lavaChunksShown();
    state.counters["lava_listed"] = double(s.display->findLayer("lava")->drawList.size());
    s.keepFrame(flowing ? "flowing" : "still");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("LavaFrame/flowing", displayFrame, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    benchmark::RegisterBenchmark("LavaFrame/still", displayFrame, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    held.reset();
    if (flowingOver > 0.0 && stillOver > 0.0) {
        const double ratio = flowingOver / stillOver;
        std::printf("lava flowing over still (each over its reference): %.2f, goal <= %.2f: %s\n", ratio, goal,
                    ratio <= goal ? "met" : "missed");
    }
    return 0;
}

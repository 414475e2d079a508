// bench-link: durnholt_games
// Whole frames of the play mode ("default": the world's update, the height
// cache, the display, the screens and the developer windows, drawn and
// finished on the GPU) on a 512 x 512 world at 1280 x 720, against the
// display's own frame alone (its update and draw) over the same world and
// view in the same run. Goal: the whole frame runs at no less than half the
// display-only frame rate. Needs an X display (xvfb-run), as the game does.
#include "RatioReporter.h"

#include "Display/Manager.h"
#include "Games/Components/GameData.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Display/SceneWorld.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr glm::ivec2 windowSize{1280, 720};
constexpr glm::ivec2 worldCells{512, 512};
constexpr double goal = 0.5;

Games::Runner* runner = nullptr;

Games::Default& play() { return dynamic_cast<Games::Default&>(*runner->getGames().front().game); }

// As the kit's frame loop runs it: the developer-window frame is open while
// the modes draw, and is rendered after them.
void wholeFrame() {
    auto& developerWindows = ImGui::Context::instance();
    developerWindows.newFrame();
    runner->update();
    runner->draw();
    developerWindows.render();
    glFinish();
}

void playFrame(benchmark::State& state) {
    for (auto _ : state)
        wholeFrame();
}
BENCHMARK(playFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void displayFrame(benchmark::State& state) {
    Display::Manager& display = *play().getDisplay();
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        display.update();
        display.draw(time);
        glFinish();
    }
}
BENCHMARK(displayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner with "default" entered over the display tests' scene (a pond in
// a bowl beside a slope, at the game's cell size); the
// benchmarks run from its setup, once the first frames have settled.
class BenchRunner : public Games::Runner {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;

    void setup() override {
        Runner::setup();
        auto data = std::make_shared<Games::Components::GameData>();
        data->world = std::shared_ptr<Simulation::Worlds::World>(
            SceneSupport::makeSceneWorld(Util::Config::instance(), worldCells));
        request(requestSwitch, {std::move(data), "default", Util::Time()});
        runner = this;
        for (int frame = 0; frame < 30; ++frame)
            wholeFrame();
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double whole = RatioReporter::timeOf(reporter.seconds, "playFrame");
        const double displayOnly = RatioReporter::timeOf(reporter.seconds, "displayFrame");
        if (whole > 0 && displayOnly > 0)
            std::cout << "play frame: " << 1000.0 / whole << " fps, display frame: " << 1000.0 / displayOnly
                      << " fps, ratio " << displayOnly / whole << " (goal >= " << goal << ")\n";
        benchmark::Shutdown();
        runner = nullptr;
        quit();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    BenchRunner::argc = &argc;
    BenchRunner::argv = argv;
    Kit::App::launch<BenchRunner>(
        std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)), "play frame",
        [](Kit::App::Settings* settings) {
            settings->setWindowSize(windowSize);
            settings->setResizable(false);
        });
    return 0;
}

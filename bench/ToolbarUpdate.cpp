// bench-link: durnholt_games
// The time toolbar's per-frame update with the world unchanged (it notifies
// its properties every frame), against drawing the HUD page at 1280 x 720
// (finished on the GPU) in the same run. Goal: at most 0.05 of the drawing. Needs an X display (xvfb-run), as the game does.
#include "Games/Components/GameUI/Component.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Graphics/Window.h"
#include "Simulation/Worlds/World.h"
#include "Platform/Kit/App.h"

#include "Support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "RatioReporter.h"

namespace {

constexpr glm::ivec2 windowSize{1280, 720};

// What the benchmarks measure, made inside the window's first frame.
struct Hud {
    Util::ObjectRegistry registry;
    std::unique_ptr<Graphics::GUI::DHNoesis::Manager> manager;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Games::Components::GameUI::Component> component;
};
Hud* hud = nullptr;

Simulation::Data::TimeElapsed frameTime() { return Simulation::Data::TimeElapsed::fixedFrame(); }

void toolbarUpdate(benchmark::State& state) {
    auto& toolbar = *hud->component->getView()->getData().getToolbar();
    for (auto _ : state)
        toolbar.update();
}
BENCHMARK(toolbarUpdate)->Unit(benchmark::kMicrosecond);

void pageDraw(benchmark::State& state) {
    for (auto _ : state) {
        hud->component->drawTree(windowSize, frameTime());
        glFinish();
    }
}
BENCHMARK(pageDraw)->Unit(benchmark::kMicrosecond);

double timeOf(const std::map<std::string, double>& times, const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second;
}

class BenchApp : public Kit::App {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;

    void setup() override {
        const auto ui = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui";
        Graphics::GUI::DHNoesis::Manager::initialise(ui);
        state.manager = std::make_unique<Graphics::GUI::DHNoesis::Manager>(*getWindow(), ui);
        state.window = std::make_unique<Graphics::Window>(getWindow());
        state.registry.add(state.manager.get());
        state.registry.add(state.window.get());
        // The toolbar reads and writes the world's calendar.
        state.world = std::make_unique<Simulation::Worlds::World>();
        state.registry.add(state.world.get());
        state.component = std::make_unique<Games::Components::GameUI::Component>(state.registry);
        hud = &state;
    }

    void draw() override {
        // The page takes the window's size after a few frames; then measure.
        if (++frames < 30) {
            glClearColor(0.2f, 0.5f, 0.45f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            state.component->updateTree(frameTime());
            state.component->drawTree(windowSize, frameTime());
            return;
        }
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double update = timeOf(reporter.seconds, "toolbarUpdate");
        const double draw = timeOf(reporter.seconds, "pageDraw");
        if (update > 0 && draw > 0)
            std::cout << "toolbar update / page drawing: " << update / draw << " (goal <= 0.05)\n";
        benchmark::Shutdown();
        quit();
    }

    void cleanup() override {
        hud = nullptr;
        state.component.reset();
        state.window.reset();
        state.manager.reset();
        Graphics::GUI::DHNoesis::Manager::shutdownKit();
    }

private:
    Hud state;
    int frames = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    BenchApp::argc = &argc;
    BenchApp::argv = argv;
    Kit::App::launch<BenchApp>(std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)),
                               "Toolbar benchmark", [](Kit::App::Settings* settings) {
                                   settings->setWindowSize(windowSize);
                                   settings->setResizable(false);
                               });
    return 0;
}

#pragma once
// What the HUD benchmarks share: a window at 1280 x 720 with the UI kit, the
// HUD component made in the window's first frame, the page's drawing (the
// reference every HUD figure is measured against) and the run that prints
// "<label>: <ratio> (goal <= <goal>)". Needs an X display (xvfb-run).
#include "Games/Components/GameUI/Component.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/App.h"
#include "Simulation/Worlds/World.h"

#include "Support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "RatioReporter.h"

namespace HudBench {

constexpr glm::ivec2 windowSize{1280, 720};

struct Hud {
    Util::ObjectRegistry registry;
    std::unique_ptr<Graphics::GUI::DHNoesis::Manager> manager;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Games::Components::GameUI::Component> component;
};
inline Hud* hud = nullptr;

inline Simulation::Data::TimeElapsed frameTime() { return Simulation::Data::TimeElapsed::fixedFrame(); }

// The reference: the page drawn and finished on the GPU.
inline void pageDraw(benchmark::State& state) {
    for (auto _ : state) {
        hud->component->drawTree(windowSize, frameTime());
        glFinish();
    }
}

inline double timeOf(const std::map<std::string, double>& times, const std::string& name) {
    const auto found = times.find(name);
    return found == times.end() ? 0.0 : found->second;
}

// Which registered benchmark is set against "pageDraw", and how it is told.
struct Measure {
    std::string benchmark;
    std::string label;
    double goal;
    std::string title;
};

class BenchApp : public Kit::App {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;
    static inline Measure measure;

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
        const double update = timeOf(reporter.seconds, measure.benchmark);
        const double draw = timeOf(reporter.seconds, "pageDraw");
        if (update > 0 && draw > 0)
            std::cout << measure.label << ": " << update / draw << " (goal <= " << measure.goal << ")\n";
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

inline int run(int argc, char** argv, Measure measure) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    BenchApp::argc = &argc;
    BenchApp::argv = argv;
    BenchApp::measure = std::move(measure);
    Kit::App::launch<BenchApp>(std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)),
                               BenchApp::measure.title, [](Kit::App::Settings* settings) {
                                   settings->setWindowSize(windowSize);
                                   settings->setResizable(false);
                               });
    return 0;
}

} // namespace HudBench

// bench-link: durnholt_games
// Start Game on the sandbox page to the first frame of play, as a player
// goes: the game starts at its menu (the plant atlases begin decoding as the
// game's start-up does), the sandbox page is opened and shown while the
// player picks a 512 x 512 map, then the page's Start Game call makes the
// world and the runner's next frames switch to the play mode and draw it.
// Printed: the whole time from the call to the first play frame finished on
// the GPU, and its parts (the world's making, the play mode's setup with its
// first update, the first draw), against the reference of one frame of the
// sandbox page in the same run. Goal: the whole start within 4 s on a quiet
// machine. DURNHOLT_START_SIDE=<cells> starts a map of another side (one of
// the page's sizes: 128 to 2048); DURNHOLT_START_RUNS=<n> starts it n times.
#include "WholeFrame.h"
#include "Games/Components/Sandbox/Component.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Games/Sandbox.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Support/TempFolder.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr glm::ivec2 windowSize{1280, 720};
constexpr double goalSeconds = 4.0;

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchRunner : public Games::Runner {
public:
    void setup() override {
        Runner::setup();
        const int side = envInt("DURNHOLT_START_SIDE", 512);
        const int runs = std::max(envInt("DURNHOLT_START_RUNS", 1), 1);
        std::vector<std::map<std::string, double>> results;
        for (int run = 0; run < runs; ++run) {
            openPage();
            results.push_back(startMap(side));
            backToMenu();
        }
        report(side, results);
        quit();
    }

private:
    void frame() { wholeFrame(*this); }

    Games::Game& front() { return *getGames().front().game; }

    void openPage() {
        request(requestSwitch, {nullptr, "sandbox", Util::Time()});
        while (!dynamic_cast<Games::Sandbox*>(&front()) || getGames().size() > 1) {
            const auto start = Clock::now();
            frame();
            longestPageFrame = std::max(longestPageFrame, secondsSince(start));
        }
        // The page stays up for as long as a player takes to choose a map,
        // which is longer than the start-up's decoding of the plant atlases;
        // a bounded wait, so a failed decode cannot hang the run.
        const auto shown = Clock::now();
        while (secondsSince(shown) < pageSeconds) {
            const auto start = Clock::now();
            frame();
            pageFrame = secondsSince(start);
            longestPageFrame = std::max(longestPageFrame, pageFrame);
        }
    }

    std::map<std::string, double> startMap(int side) {
        auto& sandbox = dynamic_cast<Games::Sandbox&>(front());
        auto* options = sandbox.getPage()->getPage().page->getData().getCollision()->getMapData();
        const std::map<int, int> sizeIndex{{128, 0}, {256, 1}, {512, 2}, {1024, 3}, {2048, 4}};
        options->setMapSizeIndex(sizeIndex.count(side) ? sizeIndex.at(side) : 2);
        frame();

        std::map<std::string, double> parts;
        const auto pressed = Clock::now();
        // What the Start Game button's click calls.
        sandbox.getPage()->startNewMap();
        glFinish();
        parts["world made"] = secondsSince(pressed);
        // The switch is served at the next frame's update, which sets the
        // play mode up and runs its first update; then it draws.
        auto& developerWindows = ImGui::Context::instance();
        developerWindows.newFrame();
        auto mark = Clock::now();
        update();
        glFinish();
        parts["play mode set up and first update"] = secondsSince(mark);
        mark = Clock::now();
        draw();
        developerWindows.render();
        glFinish();
        parts["first draw"] = secondsSince(mark);
        parts["whole"] = secondsSince(pressed);
        if (!dynamic_cast<Games::Default*>(&front()))
            std::cerr << "the first frame after Start Game is not the play mode's\n";
        mark = Clock::now();
        frame();
        parts["second frame"] = secondsSince(mark);
        return parts;
    }

    void backToMenu() {
        request(requestSwitch, {nullptr, "startup", Util::Time()});
        frame();
        frame();
    }

    void report(int side, const std::vector<std::map<std::string, double>>& results) {
        std::cout << "new " << side << " x " << side << " map, Start Game to its first play frame"
                  << " (sandbox page frame " << pageFrame * 1000.0 << " ms, the longest of the menus before Start "
                  << longestPageFrame * 1000.0 << " ms):\n";
        for (const char* part :
             {"world made", "play mode set up and first update", "first draw", "whole", "second frame"}) {
            std::cout << "  " << part << ":";
            for (const auto& result : results)
                std::cout << " " << result.at(part) << " s";
            std::cout << "\n";
        }
        double best = 1e9;
        for (const auto& result : results)
            best = std::min(best, result.at("whole"));
        std::cout << "best whole start " << best << " s (goal <= " << goalSeconds << " s on a quiet machine), "
                  << best / std::max(pageFrame, 1e-6) << " sandbox page frames\n";
    }

    static constexpr double pageSeconds = 8.0;
    double pageFrame = 0.0;
    // Where the atlases' upload went when it was done before Start Game.
    double longestPageFrame = 0.0;
};

} // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // As the game's start-up: the atlases decode while the menu shows.
    Simulation::Biomes::preloadBiomeImages();
    Kit::App::launch<BenchRunner>(
        std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)), "start game",
        [](Kit::App::Settings* settings) {
            settings->setWindowSize(windowSize);
            settings->setResizable(false);
        });
    return 0;
}

// bench-link: durnholt_games
// Whole frames of the play mode over a planted world: a new 512 x 512 map
// made as a player makes one (the sandbox page's Start Game with the page's
// default options), played until its plants stand (the world's own steps
// grow them, the display's plant layers and models show them), at
// 1280 x 720, with the graphics settings a first start chooses. The view the
// game starts with lies beyond every plant's render distance, so its frame is
// printed once and the rest is measured where a player comes down to see the
// land (45 degrees, 256 units from the ground). Against, in the same run: the same frame with every
// plant hidden (trees, shrubs, grass, marsh grass and the plant models), and
// this machine's limit for the land alone (the bare lit land grids of
// LandReference.h, with and without 4x MSAA). Printed: the cost of each plant
// layer over the frame without plants, and the whole frame with each render
// distance and plant density setting at its default and at its minimum.
// Needs an X display (xvfb-run), as the game does. DURNHOLT_PLANTED_SIDE=<cells>
// makes a map of another of the page's sizes (128 to 2048).
#include "GrownWorld.h"
#include "LandReference.h"
#include "RatioReporter.h"
#include "Support/BackBuffer.h"

#include "Controls/Camera.h"
#include "Display/FirstStartDefaults.h"
#include "Display/Manager.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Simulation/Worlds/World.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GrownWorld;

constexpr glm::ivec2 windowSize{1280, 720};
// Frames a settings case is measured over, after it has settled.
constexpr int settingFrames = 6;

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

std::unique_ptr<LandReference::Reference> reference;

// Hides the named plant layers (and the plant models) while alive; a hidden
// layer keeps its chunks, so it draws again at once when restored.
class HiddenPlants {
public:
    HiddenPlants(const std::vector<std::string>& hide, bool hideModels) {
        for (const auto& name : hide)
            if (const auto layer = display().findLayer(name)) {
                hidden.emplace_back(layer, layer->visible);
                layer->visible = false;
            }
        modelsWere = display().objectsVisible;
        if (hideModels)
            display().objectsVisible = false;
    }
    ~HiddenPlants() {
        for (const auto& [layer, was] : hidden)
            layer->visible = was;
        display().objectsVisible = modelsWere;
    }

private:
    std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
    bool modelsWere = true;
};

void playFrame(benchmark::State& state, bool plantsShown) {
    HiddenPlants hide(plantsShown ? std::vector<std::string>{} : plantLayers, !plantsShown);
    wholeFrame();
    for (auto _ : state)
        wholeFrame();
    state.counters["plant chunks"] = double(drawnPlantChunks());
}
// Frames of a second or more: a few seconds each, so one slow frame on a
// shared machine does not make the figure.
BENCHMARK_CAPTURE(playFrame, defaults, true)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(playFrame, plantsHidden, false)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The display's own frame (update, draw, finished) with the plants hidden
// but `shown` (a plant layer, or "models" for the plant models).
void displayFrameWith(benchmark::State& state, const std::string& shown) {
    std::vector<std::string> hide;
    for (const auto& name : plantLayers)
        if (name != shown)
            hide.push_back(name);
    HiddenPlants hidden(hide, shown != "models");
    Display::Manager& manager = display();
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        manager.update();
        manager.draw(time);
        glFinish();
    }
}

void registerLayerBreakdown() {
    for (const std::string shown : {"none", "trees", "shrubs", "grass", "marsh_grass", "models"})
        benchmark::RegisterBenchmark(("displayFrameWith/" + shown).c_str(), displayFrameWith, shown)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
}

void referenceFrame(benchmark::State& state, bool multisample) {
    for (auto _ : state)
        reference->frame(multisample);
    state.counters["triangles"] = double(reference->triangles());
}
BENCHMARK_CAPTURE(referenceFrame, msaa4, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(referenceFrame, single, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settings as a first start chose them, and each graphics setting of the
// settings page at its minimum (a distance on its own through the advanced
// options, as the page sets it), all others as chosen.
struct SettingCase {
    std::string name;
    std::function<void(Util::PerformanceSettings&)> change;
};

std::vector<SettingCase> settingCases() {
    using Record = Util::PerformanceSettings;
    const Display::GraphicsDefaults hardware = Display::graphicsDefaultsFor("");
    std::vector<SettingCase> cases{
        {"chosen", [](Record&) {}},
        {"chosen_for_a_graphics_card",
         [hardware](Record& r) { r.singleConfig = hardware.renderDistance; }},
        {"render_distance_minimum", [](Record& r) { r.singleConfig = 0.0f; }},
        {"render_distance_10", [](Record& r) { r.singleConfig = 0.1f; }},
        {"render_distance_25", [](Record& r) { r.singleConfig = 0.25f; }},
        {"render_distance_35", [](Record& r) { r.singleConfig = 0.35f; }},
        {"plant_density_minimum", [](Record& r) { r.globalTreeDensity = 0.5f; }},
        {"everything_minimum",
         [](Record& r) {
             r.singleConfig = 0.0f;
             r.globalTreeDensity = 0.5f;
         }},
    };
    const std::pair<const char*, Util::PerformanceSettings::Transition Record::*> distances[] = {
        {"tree_render_distance", &Record::biomeTreeBillboardBoundary},
        {"tree_detail_distance", &Record::biomeTreeModelBillboardBoundary},
        {"shrubs_render_distance", &Record::biomeShrubBillboardBoundary},
        {"shrubs_detail_distance", &Record::biomeShrubModelBillboardBoundary},
        {"grass_render_distance", &Record::grassBoundary},
    };
    for (const auto& [name, field] : distances)
        cases.push_back({std::string(name) + "_minimum", [field](Record& r) {
                             r.advancedConfig = true;
                             (r.*field).centre = (r.*field).minimum;
                         }});
    return cases;
}

// One settings case: the record changed as the settings page would (not
// saved), the world let regrow what it asks for, then a fixed run of whole
// frames; the chosen record is restored afterwards.
void settingFrame(benchmark::State& state, const SettingCase& c) {
    auto& config = Util::Config::instance();
    const Util::PerformanceSettings chosen = config.performanceSettings;
    Util::PerformanceSettings changed = chosen;
    c.change(changed);
    config.setPerformanceSettings(changed, false);
    settle(10, 300);
    for (auto _ : state)
        wholeFrame();
    state.counters["plant chunks"] = double(drawnPlantChunks());
    // DURNHOLT_PLANTED_SHOTS=1: the picture of each case, to see what a
    // setting takes away.
    if (std::getenv("DURNHOLT_PLANTED_SHOTS")) {
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/planted_" + c.name + ".png", readBackBuffer(windowSize));
    }
    config.setPerformanceSettings(chosen, false);
    settle(10, 300);
}

void registerSettingCases(const std::vector<SettingCase>& cases) {
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(("settingFrame/" + c.name).c_str(), settingFrame, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(settingFrames);
}

class BenchRunner : public Games::Runner {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;

    void setup() override {
        Runner::setup();
        runner = this;
        if (!startMap(envInt("DURNHOLT_PLANTED_SIDE", 512))) {
            std::cerr << "the sandbox page started no map\n";
            runner = nullptr;
            quit();
            return;
        }
        // The world grows its plants in the view the game starts with.
        const auto grown = std::chrono::steady_clock::now();
        const int frames = settle(60, 600, true);
        const std::chrono::duration<double> growing = std::chrono::steady_clock::now() - grown;
        std::cout << "grown for " << frames << " frames (" << growing.count() << " s, "
                  << play().getWorld()->stepCount << " world steps)\n";
        std::cout << "the view the game starts with: " << timeFrames(20) << " ms a frame,";
        printDrawn();
        placeCloseView();
        std::cout << "looking down at 45 degrees from " << viewDistance << " units:";
        printDrawn();
        reference = std::make_unique<LandReference::Reference>(display(), windowSize);
        registerLayerBreakdown();
        const auto cases = settingCases();
        registerSettingCases(cases);
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        report(reporter, cases);
        benchmark::Shutdown();
        reference.reset();
        runner = nullptr;
        quit();
    }

private:
    static constexpr float viewDistance = 256.0f;

    static void printDrawn() {
        std::cout << " drawn chunks:";
        for (const auto& name : plantLayers)
            std::cout << " " << name << " " << drawnChunks(name);
        std::cout << "\n";
    }

    // Milliseconds a whole frame, over a few frames.
    static double timeFrames(int count) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < count; ++frame)
            wholeFrame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
    }

    // The start view shows the whole map from far above, beyond every
    // plant's render distance; a player comes down to see the land. The
    // camera looks at 45 degrees from the view distance at whichever of a few
    // points of the map shows the most plants.
    static void placeCloseView() {
        auto& world = *play().getWorld();
        const glm::vec2 extent = glm::vec2(world.size * world.resolution);
        Controls::Camera& camera = *play().getCamera();
        const auto lookAt = [&](glm::vec2 fraction) {
            const glm::vec2 at = fraction * extent;
            camera.lookAt(0, false, glm::vec3(at.x, play().height(at, 0), at.y), viewDistance);
            settle(20, 200);
            return drawnPlantChunks();
        };
        const glm::vec2 candidates[] = {{0.5f, 0.5f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}};
        glm::vec2 best = candidates[0];
        int most = -1;
        for (const glm::vec2 candidate : candidates)
            if (const int drawn = lookAt(candidate); drawn > most) {
                most = drawn;
                best = candidate;
            }
        lookAt(best);
    }

    static void report(const RatioReporter& reporter, const std::vector<SettingCase>& cases) {
        const auto time = [&](const std::string& prefix) { return RatioReporter::timeOf(reporter.seconds, prefix); };
        const double whole = time("playFrame/defaults");
        const double bare = time("playFrame/plantsHidden");
        const double msaa = time("referenceFrame/msaa4");
        const double single = time("referenceFrame/single");
        if (whole > 0 && bare > 0)
            std::cout << "planted play frame: " << whole << " ms (" << 1000.0 / whole << " fps); plants hidden: " << bare
                      << " ms; the plants cost " << whole - bare << " ms, " << whole / bare << "x\n";
        if (whole > 0 && bare > 0 && msaa > 0 && single > 0)
            std::cout << "land reference: " << msaa << " ms with 4x MSAA, " << single << " ms single-sampled, over "
                      << reference->triangles() << " land triangles; planted frame / MSAA reference "
                      << whole / msaa << ", plants hidden / MSAA reference " << bare / msaa << "\n";
        const double none = time("displayFrameWith/none/");
        if (none > 0) {
            std::cout << "display frame without plants: " << none << " ms; over it:";
            for (const std::string shown : {"trees", "shrubs", "grass", "marsh_grass", "models"})
                if (const double with = time("displayFrameWith/" + shown + "/"); with > 0)
                    std::cout << " " << shown << " " << with - none << " ms";
            std::cout << "\n";
        }
        const double chosen = time("settingFrame/chosen/");
        std::cout << "whole frame by setting (chosen " << chosen << " ms):\n";
        for (const auto& c : cases)
            if (const double t = time("settingFrame/" + c.name + "/"); t > 0 && chosen > 0)
                std::cout << "  " << c.name << ": " << t << " ms, " << t / chosen << "x the chosen\n";
        auto& config = Util::Config::instance();
        const auto& record = config.performanceSettings;
        std::cout << "chosen at the first start: antialiasing " << (config.getBool("antialiasing", true) ? "on" : "off")
                  << ", render distance " << record.singleConfig * 100.0f << ", plant density "
                  << record.globalTreeDensity * 100.0f << ", tree render distance "
                  << record.biomeTreeBillboardBoundary.centre << ", tree detail distance "
                  << record.biomeTreeModelBillboardBoundary.centre << ", shrubs render distance "
                  << record.biomeShrubBillboardBoundary.centre << ", shrubs detail distance "
                  << record.biomeShrubModelBillboardBoundary.centre << ", grass render distance "
                  << record.grassBoundary.centre << "\n";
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
    // As the game's start-up: the atlases decode while the menu shows.
    Simulation::Biomes::preloadBiomeImages();
    BenchRunner::argc = &argc;
    BenchRunner::argv = argv;
    Kit::App::launch<BenchRunner>(
        std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)), "planted frame",
        [](Kit::App::Settings* settings) {
            settings->setWindowSize(windowSize);
            settings->setResizable(false);
        });
    return 0;
}

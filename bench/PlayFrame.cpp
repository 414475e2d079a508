// bench-link: durnholt_games
// Whole frames of the play mode ("default": the world's update, the height
// cache, the display, the screens and the developer windows, drawn and
// finished on the GPU) on a 512 x 512 world at 1280 x 720, against two
// references in the same run: the display's own frame alone (its update and
// draw) over the same world and view, and this machine's limit for the
// picture, a minimal renderer drawing the same visible land triangles (the
// land layer's chunks, their grids and heights) at 1280 x 720 with one
// light and no textures, into a 4x multisampled framebuffer resolved as the
// display's is, and into a single-sampled one. Goals: the whole frame at no
// less than half the display-only frame rate, and at no more than twice the
// multisampled reference's time. Needs an X display (xvfb-run), as the game
// does.
#include "LandReference.h"
#include "ProcessorTime.h"
#include "RatioReporter.h"
#include "WholeFrame.h"

#include "Display/Manager.h"
#include "Controls/Camera.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Games/Components/GameData.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Simulation/Worlds/StepBudget.h"
#include "Simulation/Worlds/World.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/Terrain/RowWrites.h"
#include "Display/SceneWorld.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr glm::ivec2 windowSize{1280, 720};
// DURNHOLT_PLAY_SIDE=<cells> plays a world of another side.
const glm::ivec2 worldCells{std::getenv("DURNHOLT_PLAY_SIDE") ? std::max(std::atoi(std::getenv("DURNHOLT_PLAY_SIDE")), 64) : 512};
constexpr double goal = 0.5;
// The whole frame's time over the multisampled reference's, at most.
constexpr double referenceGoal = 2.0;


Games::Runner* runner = nullptr;

// The processor time a frame took over all of the process's threads (the
// driver's rasteriser and compute threads included), in ms: the work a frame
// costs, which a loaded machine stretches far less than its wall-clock time.
double reportProcessorTime(benchmark::State& state, double before) {
    if (state.iterations() == 0)
        return 0.0;
    const double perFrame = 1000.0 * (processorSeconds() - before) / double(state.iterations());
    state.counters["allThreadsMs"] = perFrame;
    return perFrame;
}

Games::Default& play() { return dynamic_cast<Games::Default&>(*runner->getGames().front().game); }

void wholeFrame() { ::wholeFrame(*runner); }

// The runner's own records of the default frames (CPU times of its update
// and draw, the world's GPU time, the render scopes), for the breakdown.
std::optional<Util::Performance::Summary> defaultFrames;

// With the antialiasing setting as the first start chose it for this
// renderer, and with it switched on (four samples, as the references'
// multisampled frame).
void playFrame(benchmark::State& state, bool antialiased) {
    auto& config = Util::Config::instance();
    const bool chosen = config.getBool("antialiasing", true);
    if (antialiased)
        config.setBool("antialiasing", true);
    // The display remakes its framebuffer at the first frame after a change.
    wholeFrame();
    const std::int32_t stepsBefore = play().getWorld()->stepCount;
    const double processorBefore = processorSeconds();
    for (auto _ : state)
        wholeFrame();
    reportProcessorTime(state, processorBefore);
    // The world's speed: what the step budget let the frames take.
    const std::int32_t steps = play().getWorld()->stepCount - stepsBefore;
    if (steps >= 0)
        state.counters["worldSteps"] = benchmark::Counter(double(steps) / double(state.iterations()));
    // Each update reports the frame before it: the frames timed above are
    // all on record once the next one has begun.
    if (!antialiased)
        defaultFrames = Util::Performance::Repository::instance().summary(int(state.iterations()) - 1);
    config.setBool("antialiasing", chosen);
    wholeFrame();
}
BENCHMARK_CAPTURE(playFrame, defaults, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(playFrame, msaa4, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void displayFrame(benchmark::State& state) {
    Display::Manager& display = *play().getDisplay();
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const double processorBefore = processorSeconds();
    for (auto _ : state) {
        display.update();
        display.draw(time);
        glFinish();
    }
    reportProcessorTime(state, processorBefore);
}
BENCHMARK(displayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The display's update alone, finished on the GPU: over a still world and
// view, and with the water row counted as written before each update, as a
// frame after a world step has it (the water layer marks its blocks again).
void displayUpdate(benchmark::State& state, bool waterWritten) {
    Display::Manager& display = *play().getDisplay();
    for (auto _ : state) {
        if (waterWritten)
            Graphics::Terrain::countRowWrite("water", 0);
        display.update();
        glFinish();
    }
}
BENCHMARK_CAPTURE(displayUpdate, still, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(displayUpdate, waterWritten, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level of detail's walk over the play view: the game's camera taking
// turns with a copy a hundredth of a unit beside it, so every pass walks (a
// still view walks none).
void levelOfDetailWalk(benchmark::State& state) {
    Display::Manager& display = *play().getDisplay();
    const auto* lens = dynamic_cast<const Kit::CameraPersp*>(&display.getCamera()->getCinderCamera());
    if (!lens) {
        state.SkipWithError("the play camera is no perspective camera");
        return;
    }
    Kit::CameraPersp nudged = *lens;
    nudged.setEyePoint(lens->getEyePoint() + glm::vec3(0.01f, 0.0f, 0.0f));
    const Kit::CameraPersp* cameras[] = {lens, &nudged};
    const glm::ivec3 origin = display.getCamera()->getCameraOffset();
    std::size_t turn = 0;
    for (auto _ : state)
        display.levelOfDetail.updateLevelOfDetail(*cameras[turn++ & 1], origin);
    display.levelOfDetail.updateLevelOfDetail(*lens, origin);
    state.counters["chunks"] = double(display.levelOfDetail.visibleChunks.size());
}
BENCHMARK(levelOfDetailWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The draw half of the play frame alone (the mode's clear, the display's
// draw, the HUD and the screens) and the display's draw within it: their
// difference is what the interface layers cost over the scene.
void drawOnly(benchmark::State& state, bool displayAlone) {
    Display::Manager& display = *play().getDisplay();
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        if (displayAlone)
            display.draw(time);
        else
            runner->draw();
        glFinish();
    }
}
BENCHMARK_CAPTURE(drawOnly, runner, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(drawOnly, display, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws only the layers `shown` of `all` while it lives.
class OnlyLayers {
public:
    OnlyLayers(Display::Manager& display, const std::vector<std::string>& all, const std::vector<std::string>& shown) {
        for (const auto& name : all)
            if (std::find(shown.begin(), shown.end(), name) == shown.end()) {
                const auto layer = display.findLayer(name);
                hidden.emplace_back(layer, layer->visible);
                layer->visible = false;
            }
    }
    ~OnlyLayers() {
        for (const auto& [layer, was] : hidden)
            layer->visible = was;
    }
    OnlyLayers(const OnlyLayers&) = delete;
    OnlyLayers& operator=(const OnlyLayers&) = delete;

private:
    std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
};

// Processor milliseconds a frame of each displayFrameWith run, by its label.
std::map<std::string, double> processorMs;

// The display's frame with only some of its layers drawn. Each layer's cost
// is measured over what it is drawn over: the land against the frame with no
// layers, every other layer against the land alone (the land hides most of
// what lies under it). A layer left out keeps its chunks (only its drawing
// flag is cleared), so it draws again at once when restored.
void displayFrameWith(benchmark::State& state, const std::string& label, const std::vector<std::string>& all,
                      const std::vector<std::string>& shown) {
    Display::Manager& display = *play().getDisplay();
    const OnlyLayers only(display, all, shown);
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const double processorBefore = processorSeconds();
    for (auto _ : state) {
        display.update();
        display.draw(time);
        glFinish();
    }
    processorMs[label] = reportProcessorTime(state, processorBefore);
}

// The fragment shader runs and the samples written in one display frame
// with only the layers `shown` drawn.
struct FrameCounts {
    double shaded = 0.0;
    double written = 0.0;
};
FrameCounts countFrame(const std::vector<std::string>& all, const std::vector<std::string>& shown) {
    Display::Manager& display = *play().getDisplay();
    const OnlyLayers only(display, all, shown);
    display.update();
    GLuint queries[2];
    glGenQueries(2, queries);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
    glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
    display.draw(Util::Time::fromSeconds(1.0));
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0, written = 0;
    glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &shaded);
    glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &written);
    glDeleteQueries(2, queries);
    return {double(shaded), double(written)};
}

// Registered once the world is made: only the layers it draws.
std::vector<std::string> registerLayerBreakdown() {
    std::vector<std::string> names;
    Display::Manager& display = *play().getDisplay();
    for (const auto& name : display.getLayerFactoryNames())
        if (const auto layer = display.findLayer(name); layer && layer->visible && !layer->drawList.empty())
            names.push_back(name);
    const auto add = [&](const std::string& label, std::vector<std::string> shown) {
        benchmark::RegisterBenchmark(("displayFrameWith/" + label).c_str(), displayFrameWith, label, names, shown)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("nothing", {});
    if (std::find(names.begin(), names.end(), "land") == names.end())
        return {};
    add("land", {"land"});
    for (const auto& name : names)
        if (name != "land")
            add("land+" + name, {"land", name});
    return names;
}

std::unique_ptr<LandReference::Reference> reference;

void referenceFrame(benchmark::State& state, bool multisample) {
    const double processorBefore = processorSeconds();
    for (auto _ : state)
        reference->frame(multisample);
    reportProcessorTime(state, processorBefore);
    state.counters["triangles"] = double(reference->triangles());
}
BENCHMARK_CAPTURE(referenceFrame, msaa4, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(referenceFrame, single, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner with "default" entered over the display tests' scene (a pond in
// a bowl beside a slope, at the game's cell size); the
// benchmarks run from its setup, once the first frames have settled.
class BenchRunner : public Games::Runner {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;

    void setup() override {
        Runner::setup();
        const auto started = std::chrono::steady_clock::now();
        auto data = std::make_shared<Games::Components::GameData>();
        data->world = std::shared_ptr<Simulation::Worlds::World>(
            SceneSupport::makeSceneWorld(Util::Config::instance(), worldCells));
        request(requestSwitch, {std::move(data), "default", Util::Time()});
        runner = this;
        wholeFrame();
        const std::chrono::duration<double> toFirstFrame = std::chrono::steady_clock::now() - started;
        for (int frame = 1; frame < 30; ++frame)
            wholeFrame();
        reference = std::make_unique<LandReference::Reference>(*play().getDisplay(), windowSize);
        const auto layerNames = registerLayerBreakdown();
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double whole = RatioReporter::timeOf(reporter.seconds, "playFrame/defaults");
        const double wholeAntialiased = RatioReporter::timeOf(reporter.seconds, "playFrame/msaa4");
        const double displayOnly = RatioReporter::timeOf(reporter.seconds, "displayFrame/");
        const double msaa = RatioReporter::timeOf(reporter.seconds, "referenceFrame/msaa4");
        const double single = RatioReporter::timeOf(reporter.seconds, "referenceFrame/single");
        if (whole > 0 && displayOnly > 0)
            std::cout << "play frame: " << 1000.0 / whole << " fps, display frame: " << 1000.0 / displayOnly
                      << " fps, ratio " << displayOnly / whole << " (goal >= " << goal << ")\n";
        if (whole > 0 && msaa > 0 && single > 0)
            std::cout << "reference: " << 1000.0 / msaa << " fps with 4x MSAA, " << 1000.0 / single
                      << " fps single-sampled, over " << reference->triangles()
                      << " land triangles; play frame / MSAA reference " << whole / msaa << " (goal <= "
                      << referenceGoal << ")\n";
        if (wholeAntialiased > 0 && msaa > 0)
            std::cout << "play frame with antialiasing on: " << 1000.0 / wholeAntialiased
                      << " fps; / MSAA reference " << wholeAntialiased / msaa << "\n";
        const double bare = RatioReporter::timeOf(reporter.seconds, "displayFrameWith/nothing/");
        const double landOnly = RatioReporter::timeOf(reporter.seconds, "displayFrameWith/land/");
        // On a frame slower than the period the world's steps take a share of
        // the rest of it on top: the whole frame is (1 + share) times the
        // rest, so the goal leaves the rest (the display, screens and HUD)
        // the reference's time times this.
        constexpr double share = Simulation::Worlds::StepBudget::slowFrameShare;
        if (msaa > 0 && bare > 0 && landOnly > 0)
            std::cout << "the goal leaves the frame without the world's steps " << referenceGoal * msaa / (1.0 + share)
                      << " ms; the display's frame alone takes " << displayOnly << " ms, with the land only "
                      << landOnly << " ms (the land over the empty frame " << (landOnly - bare) / msaa
                      << "x the reference)\n";
        if (bare > 0)
            std::cout << "display frame without its layers: " << bare << " ms\n";
        if (bare > 0 && landOnly > 0)
            std::cout << "land: " << landOnly - bare << " ms\n";
        const auto processorOf = [](const std::string& label) {
            const auto found = processorMs.find(label);
            return found == processorMs.end() ? 0.0 : found->second;
        };
        if (processorOf("nothing") > 0 && processorOf("land") > 0)
            std::cout << "land: " << processorOf("land") - processorOf("nothing")
                      << " ms of processor time on every thread (without its layers " << processorOf("nothing")
                      << " ms)\n";
        for (const auto& name : layerNames)
            if (const double over = RatioReporter::timeOf(reporter.seconds, "displayFrameWith/land+" + name + "/");
                name != "land" && over > 0 && landOnly > 0)
                std::cout << name << " over the land: " << over - landOnly << " ms\n";
        if (defaultFrames && defaultFrames->frameCount > 0) {
            const auto& frames = *defaultFrames;
            std::cout << "the runner's records of " << frames.frameCount << " default frames (averages, ms): update "
                      << frames.updateCpu.average << " (of it the world's steps on the GPU "
                      << frames.worldGpu.average << ", " << frames.updatesEachFrame
                      << " steps a frame), draw " << frames.renderCpu.average << "\n";
            for (const auto& task : frames.renderTaskStatistics)
                if (task.perFrame >= 0.05f)
                    std::cout << "  render scope " << task.name << ": " << task.perFrame << "\n";
            // A store's update runs once a step: what a step costs, store by
            // store, is the time of a run.
            for (const auto& task : frames.updateTaskStatistics)
                if (task.perFrame >= 0.05f)
                    std::cout << "  update task " << task.name << ": " << task.perFrame << " a frame, "
                              << task.perInvocation << " a run\n";
        }
        if (std::find(layerNames.begin(), layerNames.end(), "land") != layerNames.end()) {
            // The rasteriser shades whole 4 x 4 blocks of pixels: what the
            // land's small distant triangles cost it over what they cover.
            const FrameCounts without = countFrame(layerNames, {}), with = countFrame(layerNames, {"land"});
            if (with.written > without.written)
                std::cout << "land: " << (with.shaded - without.shaded) / (with.written - without.written)
                          << " fragments shaded a pixel written, over " << with.written - without.written
                          << " pixels\n";
        }
        const double stillUpdate = RatioReporter::timeOf(reporter.seconds, "displayUpdate/still");
        const double writtenUpdate = RatioReporter::timeOf(reporter.seconds, "displayUpdate/waterWritten");
        if (stillUpdate > 0 && writtenUpdate > 0)
            std::cout << "the display's update: " << stillUpdate << " ms still, " << writtenUpdate
                      << " ms after the water row was written\n";
        const double runnerDraw = RatioReporter::timeOf(reporter.seconds, "drawOnly/runner");
        const double displayDraw = RatioReporter::timeOf(reporter.seconds, "drawOnly/display");
        if (whole > 0 && runnerDraw > 0 && displayDraw > 0)
            std::cout << "outside the draw: the update (world, display, controls) and the developer windows "
                      << whole - runnerDraw << " ms, the clear, HUD and screens " << runnerDraw - displayDraw
                      << " ms\n";
        std::cout << "antialiasing chosen at the first start: "
                  << (Util::Config::instance().getBool("antialiasing", true) ? "on" : "off") << "\n";
        std::cout << "new world to its first play frame: " << toFirstFrame.count() << " s\n";
        benchmark::Shutdown();
        reference.reset();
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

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
#include "RatioReporter.h"

#include "Controls/Camera.h"
#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Graphics/GLState.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Games/Components/GameData.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Graphics/GUI/ImGui/Context.h"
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

const char* referenceVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
uniform sampler2DRect landHeight1;
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform int landHeightResolution;
uniform ivec2 landHeightOffset;
in vec4 kitPosition;
out vec3 normal;
float heightAt(vec2 local) {
    vec2 texel = (vec2(worldOffset.xz) + local) / float(landHeightResolution) - vec2(landHeightOffset);
    return texelFetch(landHeight1, ivec2(texel)).r;
}
void main() {
    vec2 local = kitPosition.xz * fResolution;
    float h = heightAt(local);
    normal = vec3(h - heightAt(local + vec2(fResolution, 0.0)), fResolution, h - heightAt(local + vec2(0.0, fResolution)));
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, h, local.y), 1.0);
})";
const char* referenceFragment = R"(#version 450
in vec3 normal;
out vec4 colour;
void main() {
    float light = 0.3 + 0.7 * max(dot(normalize(normal), normalize(vec3(0.4, 0.8, 0.3))), 0.0);
    colour = vec4(vec3(0.4, 0.5, 0.3) * light, 1.0);
})";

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
    for (auto _ : state)
        wholeFrame();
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
    for (auto _ : state) {
        display.update();
        display.draw(time);
        glFinish();
    }
}
BENCHMARK(displayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The display's frame with only some of its layers drawn. Each layer's cost
// is measured over what it is drawn over: the land against the frame with no
// layers, every other layer against the land alone (the land hides most of
// what lies under it). A layer left out keeps its chunks (only its drawing
// flag is cleared), so it draws again at once when restored.
void displayFrameWith(benchmark::State& state, const std::vector<std::string>& all,
                      const std::vector<std::string>& shown) {
    Display::Manager& display = *play().getDisplay();
    std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
    for (const auto& name : all)
        if (std::find(shown.begin(), shown.end(), name) == shown.end()) {
            const auto layer = display.findLayer(name);
            hidden.emplace_back(layer, layer->visible);
            layer->visible = false;
        }
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        display.update();
        display.draw(time);
        glFinish();
    }
    for (const auto& [layer, was] : hidden)
        layer->visible = was;
}

// Registered once the world is made: only the layers it draws.
std::vector<std::string> registerLayerBreakdown() {
    std::vector<std::string> names;
    Display::Manager& display = *play().getDisplay();
    for (const auto& name : display.getLayerFactoryNames())
        if (const auto layer = display.findLayer(name); layer && layer->visible && !layer->drawList.empty())
            names.push_back(name);
    const auto add = [&](const std::string& label, std::vector<std::string> shown) {
        benchmark::RegisterBenchmark(("displayFrameWith/" + label).c_str(), displayFrameWith, names, shown)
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

// The land layer's drawn chunks as bare lit grids, into the framebuffer and
// resolved to the picture's size when it is multisampled.
class Reference {
public:
    Reference()
        : multisampled(Kit::gl::Fbo::create(windowSize.x, windowSize.y, Kit::gl::Fbo::Format().samples(4))),
          single(Kit::gl::Fbo::create(windowSize.x, windowSize.y)),
          program(Kit::gl::GlslProg::create(referenceVertex, referenceFragment)) {}

    void frame(bool multisample) {
        const Kit::gl::FboRef& target = multisample ? multisampled : single;
        {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, windowSize.x, windowSize.y);
            Kit::gl::ScopedDepth depth(true);
            Graphics::setReversedDepth(true);
            glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawChunks();
            Graphics::setReversedDepth(false);
        }
        if (multisample)
            multisampled->blitTo(single, multisampled->getBounds(), single->getBounds());
        glFinish();
    }

    // Triangles of the last frame's drawn land chunks.
    long triangles() const {
        long count = 0;
        const auto land = play().getDisplay()->findLayer("land");
        for (const auto& node : land->drawList)
            if (const auto& chunk = *land->chunks.at(node); chunk.visible)
                count += 2L * (chunk.gridSize.x - 1) * (chunk.gridSize.y - 1);
        return count;
    }

private:
    void drawChunks() {
        Display::Manager& display = *play().getDisplay();
        const Controls::Camera& camera = *display.getCamera();
        Kit::gl::setMatrices(camera.getCinderCamera());
        const glm::ivec3 origin = camera.getCameraOffset();
        const auto land = display.findLayer("land");
        Kit::gl::ScopedGlslProg use(program);
        for (const auto& node : land->drawList) {
            const auto& chunk = *land->chunks.at(node);
            if (!chunk.visible)
                continue;
            const auto heights =
                display.getDataTexture({"landHeight", node.position, chunk.mesh->heightDataResolution(), 0});
            if (!heights.texture)
                continue;
            auto& batch = batches[chunk.pool];
            if (!batch)
                batch = Kit::gl::Batch::create(chunk.pool->geometry, program);
            heights.texture->bind(5);
            program->uniform("landHeight1", 5);
            program->uniform("landHeightResolution", heights.resolution);
            program->uniform("landHeightOffset", heights.offset);
            program->uniform("worldOffset", glm::ivec3(node.position.x, 0, node.position.y));
            program->uniform("cameraOffset", glm::ivec3(node.position.x, 0, node.position.y) - origin);
            program->uniform("fResolution", float(chunk.resolution));
            batch->draw();
        }
    }

    Kit::gl::FboRef multisampled;
    Kit::gl::FboRef single;
    Kit::gl::GlslProgRef program;
    std::map<const Graphics::Terrain::MeshPool*, Kit::gl::BatchRef> batches;
};

std::unique_ptr<Reference> reference;

void referenceFrame(benchmark::State& state, bool multisample) {
    for (auto _ : state)
        reference->frame(multisample);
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
        reference = std::make_unique<Reference>();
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
        if (bare > 0)
            std::cout << "display frame without its layers: " << bare << " ms\n";
        if (bare > 0 && landOnly > 0)
            std::cout << "land: " << landOnly - bare << " ms\n";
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
        }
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

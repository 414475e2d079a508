// bench-link: durnholt_display
// One frame of the scene display at 640 x 360 over a 1024² world (land
// rising west to east, a pond in a bowl), against a reference drawing the
// same visible land chunks' grids with a minimal program (heights from the
// same land-height textures, one colour) into a 4x multisampled framebuffer
// of the same size, in the same run. Goals: the land layer alone at least 0.5
// of the reference's frames per second; the whole frame of render group 0
// (its update excluded) at least 0.25; the frame's processor side (the
// display's update: the level of detail and every layer's chunk update) at
// most 0.1 of update and frame together. Each figure is taken over three
// scenes: the bare land from play height; the same land under forest,
// grassland and marsh (whose trees, shrubs and grass the game's own plant
// passes grow from the painted biomes) from play height, where every plant
// stands beyond its billboard distance; and that planted land from among its
// trees, where trees, shrubs and grass are all drawn ("plant_chunks" counts
// the plant chunks a frame drew). The frame each scene's figures were taken
// on is kept as screenshots/bench_display_frame_<scene>.png in the folder the
// benchmark runs in.
#include "Display/DisplaySupport.h"
#include "Display/SceneWorld.h"

#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Graphics/GLState.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AlternatingFrames.h"

namespace {

constexpr glm::ivec2 window{640, 360};
constexpr glm::ivec2 cells{1024, 1024};

const char* minimalVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
uniform sampler2DRect landHeight1;
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform int landHeightResolution;
uniform ivec2 landHeightOffset;
in vec4 kitPosition;
void main() {
    vec2 local = kitPosition.xz * fResolution;
    vec2 texel = (vec2(worldOffset.xz) + local) / float(landHeightResolution) - vec2(landHeightOffset);
    float h = texelFetch(landHeight1, ivec2(texel)).r;
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, h, local.y), 1.0);
})";
const char* minimalFragment = R"(#version 450
out vec4 colour;
void main() { colour = vec4(0.4, 0.5, 0.3, 1.0); })";

using SceneSupport::Cover;

// One for the process: the biomes manager's textures live in it from the
// first world on.
Kit::HeadlessContext& context() {
    static Kit::HeadlessContext made;
    return made;
}

enum class View { play, ground };

struct Scene {
    explicit Scene(Cover cover) : cover(cover) {
        context().makeCurrent();
        world = SceneSupport::makeSceneWorld(Util::Config::instance(), cells, cover);
        // As the play mode does: the display's biome and ice-activation
        // requests are answered through the world's fetch thread.
        world->startThreads();
        heights = SceneSupport::makeSceneHeights(*world);
        display = std::make_unique<Display::Manager>(*world, *heights, window);
        display->useLayerCatalogue();
        camera.persp.setReversedDepth(true);
        display->setCamera(&camera);
        frameTarget = Kit::gl::Fbo::create(window.x, window.y);
        reference = Kit::gl::Fbo::create(window.x, window.y, Kit::gl::Fbo::Format().samples(4));
        minimal = Kit::gl::GlslProg::create(minimalVertex, minimalFragment);
    }

    // Places the camera and draws until every visible layer has its chunks.
    void look(View chosen) {
        view = chosen;
        const float aspect = float(window.x) / float(window.y);
        if (view == View::play) {
            // At play height over the south of the map, looking north over the pond.
            camera.persp.setPerspective(50.0f, aspect, 10.0f, 200000.0f);
            camera.place({5500.0f, 2200.0f, 12500.0f}, {5500.0f, 500.0f, 8000.0f}, {5504, 0, 12496});
        } else {
            // A few trees' heights over the ramp in a band of forest, looking
            // north along it: grass, shrubs and trees all stand within their
            // billboard distances here.
            const glm::vec2 cell{600.0f, 830.0f};
            const float ground = SceneSupport::land(glm::ivec2(cell), cells);
            camera.persp.setPerspective(50.0f, aspect, 1.0f, 200000.0f);
            camera.place(SceneSupport::worldPoint(cell, ground + 14.0f),
                         SceneSupport::worldPoint(cell - glm::vec2(0.0f, 10.0f), ground), {9600, 0, 13280});
        }
        for (int i = 0; i < 400 && (i < 4 || !display->allVisibleLayersReady()); ++i) {
            update();
            frame();
        }
        keepFrame();
    }

    // Chunks of the plant layers the last frame drew: none means the figures
    // were taken over bare land, whatever the stores hold.
    int plantChunksShown() const {
        int shown = 0;
        for (const char* name : {"trees", "shrubs", "grass", "marsh_grass"})
            if (const auto layer = display->findLayer(name); layer && layer->visible)
                for (const auto& node : layer->drawList)
                    shown += layer->chunks.at(node)->visible;
        return shown;
    }

    void keepFrame() {
        const std::string name = std::string(cover == Cover::planted ? "planted" : "bare") +
                                 (view == View::play ? "_play" : "_ground");
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/bench_display_frame_" + name + ".png", frameTarget->readPixels8u(frameTarget->getBounds()));
    }

    void update() {
        world->update();
        display->update();
    }

    void frame() {
        Kit::gl::ScopedFramebuffer bound(frameTarget);
        Graphics::resetGLState(window.x, window.y);
        display->draw(Util::Time::sinceStart());
        glFinish();
    }

    // Draws into the reference framebuffer, set up as the display's own main
    // pass is, then waits for the driver.
    template <typename Draw>
    void intoReference(Draw&& draw) {
        Kit::gl::ScopedFramebuffer bound(reference);
        Kit::gl::ScopedViewport viewport(0, 0, window.x, window.y);
        Kit::gl::ScopedDepth depth(true);
        Graphics::setReversedDepth(true);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::setMatrices(camera.getCinderCamera());
        draw();
        Graphics::setReversedDepth(false);
        glFinish();
    }

    // The land layer alone, into a framebuffer like the display's own.
    void landFrame() {
        intoReference([this] { display->findLayer("land")->draw(display->lighting); });
    }

    // The land layer's visible chunks as bare grids.
    void referenceFrame() { intoReference([this] { drawBareGrids(); }); }

    void drawBareGrids() {
        const auto land = display->findLayer("land");
        Kit::gl::ScopedGlslProg use(minimal);
        for (const auto& node : land->drawList) {
            const auto& chunk = *land->chunks.at(node);
            if (!chunk.visible)
                continue;
            const auto heights =
                display->getDataTexture({"landHeight", node.position, chunk.mesh->heightDataResolution(), 0});
            if (!heights.texture)
                continue;
            if (!batch)
                batch = Kit::gl::Batch::create(chunk.pool->geometry, minimal);
            heights.texture->bind(5);
            minimal->uniform("landHeight1", 5);
            minimal->uniform("landHeightResolution", heights.resolution);
            minimal->uniform("landHeightOffset", heights.offset);
            minimal->uniform("worldOffset", glm::ivec3(node.position.x, 0, node.position.y));
            minimal->uniform("cameraOffset", glm::ivec3(node.position.x, 0, node.position.y) - camera.offset);
            minimal->uniform("fResolution", float(chunk.resolution));
            batch->draw();
        }
    }

    Cover cover;
    View view = View::play;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
    Kit::gl::FboRef frameTarget;
    Kit::gl::FboRef reference;
    Kit::gl::GlslProgRef minimal;
    Kit::gl::BatchRef batch;
};

// One scene at a time: two 1024² worlds at once would only crowd memory.
// Let go before main returns, while the services its world's threads talk
// to are still there.
std::unique_ptr<Scene> held;

Scene& scene(Cover cover, View view) {
    if (!held || held->cover != cover) {
        held.reset();
        held = std::make_unique<Scene>(cover);
        held->look(view);
    } else if (held->view != view) {
        held->look(view);
    }
    return *held;
}

void landLayer(benchmark::State& state, Cover cover, View view) {
    Scene& s = scene(cover, view);
    timeAgainstReference(state, "land", [&] { s.landFrame(); }, "minimal", [&] { s.referenceFrame(); });
}

void groupZeroFrame(benchmark::State& state, Cover cover, View view) {
    Scene& s = scene(cover, view);
    timeAgainstReference(state, "frame", [&] { s.frame(); }, "minimal", [&] { s.referenceFrame(); });
    state.counters["plant_chunks"] = s.plantChunksShown();
}

// The display's update against its frame, in turn.
void processorShare(benchmark::State& state, Cover cover, View view) {
    Scene& s = scene(cover, view);
    double updateTime = 0.0, frameTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        s.display->update();
        auto middle = std::chrono::steady_clock::now();
        s.frame();
        auto end = std::chrono::steady_clock::now();
        updateTime += std::chrono::duration<double>(middle - start).count();
        frameTime += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = double(state.iterations());
    state.counters["update_ms"] = 1000.0 * updateTime / frames;
    state.counters["frame_ms"] = 1000.0 * frameTime / frames;
    state.counters["share"] = updateTime / (updateTime + frameTime);
}

// Each figure over each scene, in this order, so that each world is made once.
const bool registered = [] {
    const struct {
        const char* name;
        Cover cover;
        View view;
    } scenes[] = {{"bare_play", Cover::bare, View::play},
                  {"planted_play", Cover::planted, View::play},
                  {"planted_ground", Cover::planted, View::ground}};
    using Figure = void (*)(benchmark::State&, Cover, View);
    const std::pair<const char*, Figure> figures[] = {
        {"landLayer", landLayer}, {"groupZeroFrame", groupZeroFrame}, {"processorShare", processorShare}};
    for (const auto& scene : scenes)
        for (const auto& [figure, run] : figures)
            benchmark::RegisterBenchmark((std::string(figure) + "/" + scene.name).c_str(), run, scene.cover, scene.view)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(10);
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    held.reset();
    return 0;
}

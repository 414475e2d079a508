#pragma once

// The scene display in a real window (xvfb), in a test-only play mode built
// the way the main play mode builds it: a world made by the generator, the
// display height cache, the display manager with the layer catalogue, and a
// camera; update then draw each frame. Each scenario runs in a child process
// of the test (see RunnerHarness.h).
#include "DisplaySupport.h"
#include "SceneWorld.h"

#include "Display/Manager.h"
#include "Games/MenuHarness.h"
#include "Platform/Kit/ImageIo.h"
#include "Support/WaitUntil.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace SceneTest {

using namespace RunnerHarness;

constexpr glm::ivec2 sceneWindow{640, 360};
constexpr glm::ivec2 sceneCells{256, 256};

class SceneMode : public Games::Game {
public:
    // What the next scene's world grows; set before the game starts.
    static inline SceneSupport::Cover cover = SceneSupport::Cover::bare;

    explicit SceneMode(Games::Controller& controller) : Game(controller) {}
    ~SceneMode() override {
        display.reset();
        heights.reset();
        world.reset();
    }

    void setup(Kit::WindowRef appWindow, std::shared_ptr<Games::SharedData>) override {
        world = SceneSupport::makeSceneWorld(Util::Config::instance(), sceneCells, cover);
        world->startThreads();
        registry.add(world.get());
        heights = SceneSupport::makeSceneHeights(*world);
        display = std::make_unique<Display::Manager>(*world, *heights, appWindow->getSize());
        registry.add(display.get());
        display->useLayerCatalogue();
        const glm::vec2 size(appWindow->getSize());
        camera.persp.setPerspective(50.0f, size.x / size.y, 10.0f, 200000.0f);
        camera.persp.setReversedDepth(true);
        lookFromSouth();
        display->setCamera(&camera);
    }

    // The whole map from the south, a little east of its middle.
    void lookFromSouth() { camera.place({2300.0f, 4500.0f, 6200.0f}, {2048.0f, 400.0f, 2100.0f}, {2048, 0, 2048}); }

    void update() override {
        world->update();
        display->update();
    }
    void draw() override { display->draw(Util::Time::sinceStart()); }
    void resize() override { display->setSize(window->getAppWindow()->getSize()); }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
};

class SceneHarness : public Harness {
public:
    SceneHarness() { addGame<SceneMode>("startup"); }

    SceneMode& scene() { return dynamic_cast<SceneMode&>(*getGames().front().game); }
    Display::Manager& display() { return *scene().display; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }

    // Frames until the world has taken `count` more steps, one a frame, as
    // after an edit: how many steps a frame takes by itself follows what the
    // machine affords, so what the world does is counted in steps, never in
    // frames. The frame limit only keeps a world that stopped stepping (its
    // water not yet updated) from hanging the test. Whether they were taken.
    bool steps(int count) {
        auto& world = *scene().world;
        int taken = 0;
        for (int i = 0; i < 100 * count && taken < count; ++i) {
            world.singleStep = true;
            frames(1);
            taken += world.stepsLastFrame;
        }
        return taken >= count;
    }

    // Frames until every visible layer has its chunks, then two more. The
    // chunks come from other threads, at their pace, not the frames'; a view
    // whose layers are never all ready still runs its 300 frames.
    void settle() {
        frames(4);
        int waited = 0;
        const bool ready = framesUntil([this] { return display().allVisibleLayersReady(); },
                                       [&] { frames(1), ++waited; }, std::chrono::minutes(2), 300);
        std::fprintf(stderr, "layers %s after %d frames\n", ready ? "ready" : "not all ready", waited + 4);
        frames(2);
    }

    // Frames until the objects display has built the plant models of every
    // chunk in view, then two more. The models come from the object service
    // and are built by jobs, later than the layers' chunks; only a world with
    // an object store ever answers.
    void settleObjects() {
        int waited = 0;
        const bool ready = framesUntil([this] { return display().objects->isReady(); },
                                       [&] { frames(1), ++waited; }, std::chrono::minutes(2), 600);
        std::fprintf(stderr, "objects %s after %d frames\n", ready ? "ready" : "not ready", waited);
        frames(2);
    }

    // The last frame, top row first, kept as build/screenshots/display_<name>.png.
    Kit::Surface8u shot(const std::string& name) {
        auto picture = MenuTest::capture(*getWindow());
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/display_" + name + ".png", picture);
        return picture;
    }
};

// The scenario once the scene has settled; a scenario that moves the camera
// before it looks settles there itself, and the first view need not.
enum class FirstView { settled, skipped };
[[noreturn]] inline void playScene(std::function<void(SceneHarness&)> scenario,
                                   SceneSupport::Cover cover = SceneSupport::Cover::bare,
                                   FirstView first = FirstView::settled) {
    SceneMode::cover = cover;
    Harness::scenario = [scenario, first](Harness& base) {
        auto& runner = static_cast<SceneHarness&>(base);
        if (first == FirstView::settled)
            runner.settle();
        scenario(runner);
    };
    runGame<SceneHarness>(sceneWindow);
}

// Where a world point lands in the window, in pixels from the top left.
inline glm::ivec2 pixelAt(const DisplaySupport::TestCamera& camera, glm::vec3 world) {
    const glm::vec4 clip = camera.persp.getProjectionMatrix() * camera.persp.getViewMatrix() *
                           glm::vec4(world - glm::vec3(camera.offset), 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(sceneWindow.x)), int((0.5f - ndc.y * 0.5f) * float(sceneWindow.y))};
}

inline glm::ivec3 pixelOf(const Kit::Surface8u& picture, int x, int y) {
    const uint8_t* p = picture.getData(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace SceneTest

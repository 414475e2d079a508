// The sandbox page in the real runner under xvfb: reached from the main menu,
// its collision preview drawn and run with real key and mouse events, a new
// map started, and the ways back to the menu. Screenshots go to
// build/screenshots/. Needs an X display (xvfb-run).
#include "MenuHarness.h"
#include "SandboxSupport.h"

#include "Controls/TerrainCamera.h"
#include "Games/Components/GameData.h"
#include "Games/Components/Sandbox/Component.h"
#include "Display/Manager.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Serialisation/Load/SavefileGUIData.h"
#include "Platform/Xaml/Media.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Default.h"
#include "Games/Sandbox.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/Providers.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/World.h"

#include <glm/gtc/constants.hpp>

#include <fstream>
#include <set>
#include <iterator>

using namespace RunnerHarness;

namespace {

using namespace MenuTest;
using Games::Components::Sandbox::Component;

constexpr glm::ivec2 pageWindow{1280, 800};

// The real menu and sandbox page; "default" is a stand-in that keeps what it
// is started with.
class SandboxHarness : public MenuHarness {
public:
    SandboxHarness() {
        addGame<Games::Startup>("startup");
        addGame<Games::Sandbox>("sandbox");
        addGame("default", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "default", blue); });
    }

    Component& page() { return getGames().front().game->getRegistry().get<Component>(); }
    Games::Components::Sandbox::GUIView& view() { return *page().getPage().page; }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }

    // From the menu's first entry into the sandbox, settled.
    void openSandbox() {
        settle();
        click(itemCentre(0));
        frames(1);
        RUNNER_CHECK(dynamic_cast<Games::Sandbox*>(getGames().front().game.get()));
        frames(25);
    }

    // Holds a key down for some frames, as a player holds a camera key.
    void holdKey(int code, int count) {
        Kit::KeyEvent down(getWindow().get(), code, 0, 0, 0), up = down;
        getWindow()->getSignalKeyDown().emitEvent(down);
        frames(count);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }

    void pressKey(int code, char32_t character) {
        Kit::KeyEvent down(getWindow().get(), code, character, 0, 0), up = down;
        getWindow()->getSignalKeyDown().emitEvent(down);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }

    // The play mode started with a world of 128 cells a side.
    void checkPlays128World() {
        RUNNER_CHECK(mode(0).name == "default");
        const auto played = std::dynamic_pointer_cast<Games::Components::GameData>(mode(0).sharedData);
        RUNNER_CHECK(played && played->world && *played->world);
        if (played && played->world && *played->world)
            RUNNER_CHECK((*played->world)->size == glm::ivec2(128));
    }

    glm::ivec2 named(const std::string& name) {
        return centreOf(view().FindName<Xaml::FrameworkElement>(name));
    }

    // How many pixels of the preview, in the window's last picture, are not
    // the preview's clear colour.
    int previewPixelsDrawn() {
        const Xaml::Rect r = onWindow(*view().getCollisionRender());
        const auto shot = capture(*getWindow());
        int drawn = 0;
        for (int y = int(r.y) + 4; y < int(r.y + r.height) - 4; y += 3)
            for (int x = int(r.x) + 4; x < int(r.x + r.width) - 4; x += 3) {
                const uint8_t* p = shot.getData(x, y);
                drawn += std::abs(int(p[0]) - 38) > 6 || std::abs(int(p[1]) - 38) > 6 || std::abs(int(p[2]) - 38) > 6;
            }
        return drawn;
    }

    // The window pixel where the preview draws a point of the sandbox plane.
    glm::ivec2 previewPixelOf(glm::vec3 point) {
        const Xaml::Rect r = onWindow(*view().getCollisionRender());
        const auto& camera = page().getCollision().getCamera().getCamera();
        const glm::vec4 clip = camera.getProjectionMatrix() * camera.getViewMatrix() * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int(r.x + (ndc.x + 1.0f) / 2.0f * r.width), int(r.y + (1.0f - ndc.y) / 2.0f * r.height)};
    }

    // Presses the left button at one pixel, drags in a few moves to another
    // and lets go there, as the window reports a player's drag.
    void dragMouse(glm::ivec2 from, glm::ivec2 to) { dragWith(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, from, to, 0); }

    // The same with any button, and some frames after each move, as a
    // player's hand is slower than the frames.
    void dragWith(int button, unsigned held, glm::ivec2 from, glm::ivec2 to, int framesAMove) {
        Kit::Window* window = getWindow().get();
        Kit::MouseEvent press(window, button, from, held, 0, 0);
        window->getSignalMouseMove().emitEvent(press);
        window->getSignalMouseDown().emitEvent(press);
        for (int k = 1; k <= 4; ++k) {
            const glm::ivec2 at = from + (to - from) * k / 4;
            Kit::MouseEvent drag(window, button, at, held, 0, 0);
            window->getSignalMouseDrag().emitEvent(drag);
            frames(framesAMove);
        }
        Kit::MouseEvent release(window, button, to, held, 0, 0);
        window->getSignalMouseUp().emitEvent(release);
    }

    // Turns the wheel a few notches at a pixel, a frame apart.
    void wheel(glm::ivec2 at, float notches, int count) {
        Kit::Window* window = getWindow().get();
        for (int notch = 0; notch < count; ++notch) {
            Kit::MouseEvent turned(window, Kit::MouseEvent::NONE, at, 0, notches, 0);
            window->getSignalMouseMove().emitEvent(turned);
            window->getSignalMouseWheel().emitEvent(turned);
            frames(1);
        }
    }

    static std::string difference(const Kit::Surface8u& a, const Kit::Surface8u& b) {
        size_t differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += std::memcmp(a.getData(x, y), b.getData(x, y), 3) != 0;
        return std::to_string(differing);
    }
};

[[noreturn]] void playSandbox(std::function<void(SandboxHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) { scenario(static_cast<SandboxHarness&>(base)); };
    runGame<SandboxHarness>(pageWindow);
}

class SandboxPage : public RunnerTest {};

// The same menu and page with the real play mode behind them.
class SandboxIntoPlayHarness : public SandboxHarness {
public:
    SandboxIntoPlayHarness() { addGame<Games::Default>("default"); }

    Games::Default* play() { return dynamic_cast<Games::Default*>(getGames().front().game.get()); }

    // Frames until the play mode's land is drawn (llvmpipe takes about a
    // second a frame at 128 by 128 cells, so only a few), then a picture of it.
    void settlePlay(const std::string& shot) {
        Games::Default* mode = play();
        for (int frame = 0; mode && frame < 300 && (frame < 3 || !mode->getDisplay()->allVisibleLayersReady()); ++frame)
            frames(1);
        frames(1);
        screenshot(shot);
    }

    // The land fills the middle of the view; the corner beside the toolbar
    // looks past the map.
    bool landDrawn() {
        const auto shot = capture(*getWindow());
        const uint8_t* middle = shot.getData(pageWindow.x / 2, pageWindow.y / 2);
        const uint8_t* corner = shot.getData(pageWindow.x - 10, 5);
        int differs = 0;
        for (int c = 0; c < 3; ++c)
            differs = std::max(differs, std::abs(int(middle[c]) - int(corner[c])));
        return differs > 4;
    }
};

TEST_F(SandboxPage, TheMenuOpensThePreviewWhichSpaceRunsAndPausesAndANewMapIsPlayed) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) {
                auto& runner = static_cast<SandboxIntoPlayHarness&>(base);
                runner.openSandbox();
                RUNNER_CHECK(runner.view().getData().getSelectedTab() == 1);
                // The lists took the default choices and left them as they were.
                auto* options = runner.view().getData().getCollision()->getMapData();
                RUNNER_CHECK(options->getMapSizeIndex() == 2);
                RUNNER_CHECK(options->getGeologyIndex() == 0);
                RUNNER_CHECK(options->getRainfallPresetIndex() == 0);
                auto* sizes = runner.view().FindName<Xaml::ComboBox>("MapSize");
                RUNNER_CHECK(sizes && sizes->GetSelectedIndex() == 2 && sizes->GetSelectedItem());
                runner.screenshot("sandbox_page.png");
                RUNNER_CHECK(runner.previewPixelsDrawn() > 1000);
                const auto before = capture(*runner.getWindow());

                runner.pressKey(32, U' ');
                auto& collision = runner.page().getCollision();
                RUNNER_CHECK(collision.isRunning());
                runner.frames(60);
                runner.screenshot("sandbox_running.png");
                RUNNER_CHECK(!runner.view().getData().getCollision()->getStartEnabled());
                RUNNER_CHECK(runner.view().getData().getCollision()->getPauseEnabled());
                const auto during = capture(*runner.getWindow());
                RUNNER_CHECK(SandboxHarness::difference(before, during) != "0");

                runner.pressKey(32, U' ');
                RUNNER_CHECK(!collision.isRunning());
                runner.frames(2);
                RUNNER_CHECK(collision.getHandles()->selectionArea->visible);
                RUNNER_CHECK(!collision.getHandles()->positioners[0]->visible);
                RUNNER_CHECK(runner.view().getData().getCollision()->getStartEnabled());
                RUNNER_CHECK(!runner.view().getData().getCollision()->getPauseEnabled());
                runner.screenshot("sandbox_paused.png");

                // A size the list does not hold starts nothing and the page stays.
                options->setMapSizeIndex(7);
                runner.frames(1);
                RUNNER_CHECK(sizes && sizes->GetSelectedIndex() == 7 && !sizes->GetSelectedItem());
                runner.click(runner.named("CollisionStartGame"));
                runner.frames(1);
                RUNNER_CHECK(dynamic_cast<Games::Sandbox*>(runner.getGames().front().game.get()));

                options->setMapSizeIndex(0);
                runner.frames(1);
                RUNNER_CHECK(sizes && sizes->GetSelectedIndex() == 0 && sizes->GetSelectedItem());
                runner.click(runner.named("CollisionStartGame"));
                runner.frames(1);
                Games::Default* play = runner.play();
                RUNNER_CHECK(play && play->getWorld());
                if (!play || !play->getWorld())
                    return;
                RUNNER_CHECK(play->getWorld()->size == glm::ivec2(128));
                RUNNER_CHECK(play->getWorld()->config.setup.dimensions == glm::ivec2(2048));
                runner.settlePlay("sandbox_new_map_play.png");
                RUNNER_CHECK(runner.landDrawn());
            };
            runGame<SandboxIntoPlayHarness>(pageWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- a new map from the default plates, on a Tiny map ---------------------------

// The land a player sees from the play mode's first camera. It faces the
// map's centre from compass direction 1, 45 degrees up, at the map's width W,
// with a 60 degree field: its eye stands 0.71 W above the map's far corner and
// the top edge of its picture passes at least 0.33 W above every cell (least
// above the corner across the map). Land from -W / 4 to W / 4 thus never
// rises out of the picture or over the eye, and sea floor down to -W / 4 is
// still looked into from above.
float visibleBand(const Simulation::Worlds::World& world) { return float(world.config.setup.dimensions.x) / 4.0f; }

// The land heights of the play mode's world, one a cell.
Simulation::Data::Array2D<std::array<float, 4>> landOf(Simulation::Worlds::World& world) {
    return Simulation::Data::Array2D<std::array<float, 4>>(world.getLayer("water", 0, {0, 0})->readRow(0));
}

struct NewMapCase {
    const char* name;
    bool run;
};

class SandboxNewMap : public RunnerTest, public ::testing::WithParamInterface<NewMapCase> {};

void playNewMap(SandboxIntoPlayHarness& runner, const NewMapCase& c) {
    runner.openSandbox();
    auto& collision = runner.page().getCollision();
    runner.view().getData().getCollision()->getMapData()->setMapSizeIndex(0);
    runner.frames(1);
    if (c.run) {
        runner.click(runner.named("CollisionStart"));
        RUNNER_CHECK(collision.isRunning());
        // Two steps a frame until it pauses itself.
        for (int frame = 0; frame < 1000 && collision.isRunning(); ++frame)
            runner.frames(1);
        RUNNER_CHECK(!collision.isRunning());
        RUNNER_CHECK(collision.getStepCount() == 450);
        runner.frames(1);
        runner.screenshot("sandbox_collision_run.png");
    }
    runner.click(runner.named("CollisionStartGame"));
    runner.frames(1);
    Games::Default* play = runner.play();
    RUNNER_CHECK(play && play->getWorld());
    if (!play || !play->getWorld())
        return;
    Simulation::Worlds::World& world = *play->getWorld();
    RUNNER_CHECK(world.size == glm::ivec2(128));
    runner.settlePlay(std::string("sandbox_collision_world_") + c.name + ".png");
    RUNNER_CHECK(runner.landDrawn());

    const auto land = landOf(world);
    const float band = visibleBand(world);
    // The noise alone reaches 51 units at full width, 6.4 on a Tiny map.
    const float noise = 51.0f * float(world.config.setup.dimensions.x) / 16384.0f;
    float highest = -1e9f, lowest = 1e9f, highestMiddle = -1e9f;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float h = land.at({x, y})[0];
            highest = std::max(highest, h);
            lowest = std::min(lowest, h);
            if (y >= 32 && y < 96)
                highestMiddle = std::max(highestMiddle, h);
        }
    std::fprintf(stderr, "%s: land from %.1f to %.1f, band %.1f\n", c.name, lowest, highest, band);
    RUNNER_CHECK(highest <= band);
    RUNNER_CHECK(lowest >= -band);
    if (c.run) {
        // Raised where the plates met, across the square's middle.
        RUNNER_CHECK(highestMiddle > 10.0f * noise);
    } else {
        // Flat plates and sea between them: nothing above the
        // noise and the cells' hundredth of jitter.
        RUNNER_CHECK(highest <= 2.0f * noise);
        RUNNER_CHECK(lowest < 0.0f);
    }
}

// As the page's hint tells the player: the default plates, Run, the push
// stopping by itself, Start Game; or Start Game straight away.
TEST_P(SandboxNewMap, TheDefaultPlatesGiveAWorldWhoseLandTheFirstCameraSees) {
    const NewMapCase c = GetParam();
    EXPECT_EXIT(
        {
            Harness::scenario = [c](Harness& base) { playNewMap(static_cast<SandboxIntoPlayHarness&>(base), c); };
            runGame<SandboxIntoPlayHarness>(pageWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, SandboxNewMap,
                         ::testing::Values(NewMapCase{"run", true}, NewMapCase{"unrun", false}),
                         [](const auto& info) { return std::string(info.param.name); });

void playHintsPath(SandboxIntoPlayHarness& runner) {
    runner.openSandbox();
    auto& collision = runner.page().getCollision();
    runner.view().getData().getCollision()->getMapData()->setMapSizeIndex(0);
    runner.frames(1);

    // The second plate's positioner, three units along x.
    const auto positioner = collision.getHandles()->positioners[1];
    const glm::vec3 from = positioner->anchor();
    runner.dragMouse(runner.previewPixelOf(from), runner.previewPixelOf(from + glm::vec3(3.0f, 0.0f, 0.0f)));
    runner.frames(1);
    const float cx = collision.getControls().getPlates()[1].cx;
    RUNNER_CHECK(std::fabs(cx - 3.0f) < 0.4f);
    runner.screenshot("sandbox_collision_plate_moved.png");

    runner.click(runner.named("CollisionStart"));
    runner.frames(20);
    RUNNER_CHECK(collision.isRunning());
    RUNNER_CHECK(collision.getStepCount() == 40);
    runner.click(runner.named("CollisionPause"));
    RUNNER_CHECK(!collision.isRunning());
    runner.frames(2);
    RUNNER_CHECK(collision.getHandles()->selectionArea->visible);
    RUNNER_CHECK(collision.getStepCount() == 40);

    // The square, two units along x and three back along z; the
    // plates stay as the run left them.
    const glm::vec4 before = collision.getControls().getSelection();
    const glm::vec3 centre{(before.x + before.z) / 2.0f, 0.0f, (before.y + before.w) / 2.0f};
    runner.dragMouse(runner.previewPixelOf(centre),
                     runner.previewPixelOf(centre + glm::vec3(2.0f, 0.0f, -3.0f)));
    runner.frames(2);
    const glm::vec4 after = collision.getControls().getSelection();
    RUNNER_CHECK(std::fabs(after.x - before.x - 2.0f) < 0.4f);
    RUNNER_CHECK(std::fabs(after.y - before.y + 3.0f) < 0.4f);
    RUNNER_CHECK(std::fabs((after.z - after.x) - (before.z - before.x)) < 1e-4f);
    RUNNER_CHECK(collision.getStepCount() == 40);
    runner.screenshot("sandbox_collision_square_moved.png");

    runner.click(runner.named("CollisionStartGame"));
    runner.frames(1);
    Games::Default* play = runner.play();
    RUNNER_CHECK(play && play->getWorld());
    if (play && play->getWorld())
        RUNNER_CHECK(play->getWorld()->size == glm::ivec2(128));
}

// The page's hint, step by step: drag a handle, Run, Pause, move the square,
// Start Game.
TEST_F(SandboxPage, TheHintsPathDragRunPauseMoveTheSquareAndStart) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) { playHintsPath(static_cast<SandboxIntoPlayHarness&>(base)); };
            runGame<SandboxIntoPlayHarness>(pageWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

// The row of cells where the land stands highest, and that height.
std::pair<int, float> ridgeRow(const Simulation::Data::Array2D<std::array<float, 4>>& land) {
    std::pair<int, float> best{0, -1e9f};
    for (int y = 0; y < land.size.y; ++y) {
        float sum = 0.0f;
        for (int x = 0; x < land.size.x; ++x)
            sum += land.at({x, y})[0];
        if (sum / float(land.size.x) > best.second)
            best = {y, sum / float(land.size.x)};
    }
    return best;
}

void playRidgeFlight(SandboxIntoPlayHarness& runner) {
    runner.openSandbox();
    auto& collision = runner.page().getCollision();
    runner.view().getData().getCollision()->getMapData()->setMapSizeIndex(0);
    runner.frames(1);
    RUNNER_CHECK(collision.getTerrainCamera() != nullptr);
    runner.click(runner.named("CollisionStart"));
    RUNNER_CHECK(collision.isRunning());
    for (int frame = 0; frame < 1000 && collision.isRunning(); ++frame)
        runner.frames(1);
    RUNNER_CHECK(!collision.isRunning());
    runner.frames(1);
    runner.screenshot("sandbox_ridge_paused.png");
    const auto paused = capture(*runner.getWindow());

    // The camera's pan key: the view moves right, so the plates' middle
    // slides left across the preview.
    const glm::ivec2 middleBefore = runner.previewPixelOf(glm::vec3(0.0f));
    runner.holdKey('d', 15);
    runner.frames(15);
    const glm::ivec2 middleAfter = runner.previewPixelOf(glm::vec3(0.0f));
    std::fprintf(stderr, "pan: middle from %d,%d to %d,%d\n", middleBefore.x, middleBefore.y, middleAfter.x,
                 middleAfter.y);
    RUNNER_CHECK(middleAfter.x < middleBefore.x - 10);
    runner.screenshot("sandbox_ridge_panned.png");
    RUNNER_CHECK(SandboxHarness::difference(paused, capture(*runner.getWindow())) != "0");

    // The zoom key brings the eye closer to the plates, and the orbit key
    // swings the view round by an eighth of a turn.
    const float away = collision.getCamera().getCamera().getEyePoint().y;
    runner.holdKey('z', 10);
    runner.frames(5);
    const float closer = collision.getCamera().getCamera().getEyePoint().y;
    std::fprintf(stderr, "zoom: eye from %.1f to %.1f high\n", away, closer);
    RUNNER_CHECK(closer < away * 0.9f);
    runner.screenshot("sandbox_ridge_zoomed.png");
    const float yaw = collision.getCamera().getYaw();
    runner.pressKey('e', U'e');
    runner.frames(60);
    std::fprintf(stderr, "orbit: yaw from %.2f to %.2f\n", yaw, collision.getCamera().getYaw());
    RUNNER_CHECK(std::fabs(collision.getCamera().getYaw() - yaw - glm::quarter_pi<float>()) < 0.05f);
    runner.screenshot("sandbox_ridge_orbited.png");

    runner.click(runner.named("CollisionStartGame"));
    runner.frames(1);
    Games::Default* play = runner.play();
    RUNNER_CHECK(play && play->getWorld());
    if (!play || !play->getWorld())
        return;
    runner.settlePlay("sandbox_ridge_play.png");
    RUNNER_CHECK(runner.landDrawn());

    // Along the ridge: from its east end, low over it, looking west, then
    // the pan key forward carries the camera along its crest.
    Simulation::Worlds::World& world = *play->getWorld();
    const auto land = landOf(world);
    const auto [row, crest] = ridgeRow(land);
    const float unitsPerCell = float(world.config.setup.dimensions.x) / float(world.size.x);
    auto* camera = dynamic_cast<Controls::TerrainCamera*>(play->getCamera());
    RUNNER_CHECK(camera != nullptr);
    if (!camera)
        return;
    // Play opened from the side the preview was turned to: an eighth of a
    // turn on from its first side.
    std::fprintf(stderr, "play opened at yaw %.2f\n", camera->getYaw());
    RUNNER_CHECK(std::fabs(camera->getYaw() - 2.0f * glm::quarter_pi<float>()) < 1e-3f);
    const float width = float(world.config.setup.dimensions.x);
    camera->face(2, {width * 0.85f, crest, (float(row) + 0.5f) * unitsPerCell}, width / 5.0f, 20.0f);
    runner.frames(3);
    runner.screenshot("sandbox_ridge_flight_1.png");
    float eastmost = camera->getEyePosition().x;
    for (int leg = 2; leg <= 3; ++leg) {
        runner.holdKey('w', 40);
        runner.frames(10);
        const glm::vec3 eye = camera->getEyePosition();
        const glm::ivec2 under = glm::clamp(glm::ivec2(glm::vec2(eye.x, eye.z) / unitsPerCell), glm::ivec2(0),
                                            world.size - 1);
        std::fprintf(stderr, "flight: eye %.0f,%.0f,%.0f over land %.0f\n", eye.x, eye.y, eye.z,
                     land.at(under)[0]);
        RUNNER_CHECK(eye.x < eastmost - 10.0f);
        RUNNER_CHECK(eye.y > land.at(under)[0]);
        eastmost = eye.x;
        runner.screenshot("sandbox_ridge_flight_" + std::to_string(leg) + ".png");
    }
}

void playPreviewMouse(SandboxHarness& runner) {
    runner.openSandbox();
    auto& collision = runner.page().getCollision();
    const auto eye = [&] { return collision.getCamera().getCamera().getEyePoint(); };
    const Xaml::Rect r = onWindow(*runner.view().getCollisionRender());
    const glm::ivec2 middle{int(r.x + r.width / 2), int(r.y + r.height / 2)};
    const Kit::Surface8u first = capture(*runner.getWindow());
    runner.screenshot("sandbox_preview_mouse_first.png");

    // The wheel over a panel beside the preview leaves the view alone.
    const glm::vec3 start = eye();
    runner.wheel(runner.named("CollisionStart") + glm::ivec2(0, 40), 1.0f, 3);
    runner.frames(5);
    RUNNER_CHECK(glm::distance(eye(), start) < 1e-3f);

    // Over the preview it zooms toward the pointer, as over the land in play.
    runner.wheel(middle, 1.0f, 3);
    runner.frames(10);
    const glm::vec3 zoomed = eye();
    std::fprintf(stderr, "wheel: eye from %.1f,%.1f,%.1f to %.1f,%.1f,%.1f\n", start.x, start.y, start.z, zoomed.x,
                 zoomed.y, zoomed.z);
    RUNNER_CHECK(zoomed.y < start.y * 0.9f);
    runner.screenshot("sandbox_preview_mouse_zoomed.png");
    const Kit::Surface8u afterZoom = capture(*runner.getWindow());
    RUNNER_CHECK(SandboxHarness::difference(first, afterZoom) != "0");

    // A left drag that starts on no handle pans the view and leaves the
    // plates as they were; the land slides with the pointer.
    const glm::ivec2 empty{int(r.x + r.width * 0.85f), int(r.y + r.height * 0.8f)};
    const float plateBefore = collision.getControls().getPlates()[0].cx;
    const glm::ivec2 originBefore = runner.previewPixelOf(glm::vec3(0.0f));
    runner.dragWith(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, empty, empty + glm::ivec2(120, 0), 1);
    RUNNER_CHECK(collision.getControls().getSelected() == nullptr);
    runner.frames(5);
    const glm::vec3 panned = eye();
    const glm::ivec2 originAfter = runner.previewPixelOf(glm::vec3(0.0f));
    std::fprintf(stderr, "drag: eye to %.1f,%.1f,%.1f, origin from %d,%d to %d,%d\n", panned.x, panned.y, panned.z,
                 originBefore.x, originBefore.y, originAfter.x, originAfter.y);
    RUNNER_CHECK(std::fabs(panned.y - zoomed.y) < 1e-2f);
    RUNNER_CHECK(originAfter.x > originBefore.x + 20);
    RUNNER_CHECK(collision.getControls().getPlates()[0].cx == plateBefore);
    runner.screenshot("sandbox_preview_mouse_panned.png");
    const Kit::Surface8u afterPan = capture(*runner.getWindow());
    RUNNER_CHECK(SandboxHarness::difference(afterZoom, afterPan) != "0");

    // The middle button turns it.
    const float yaw = collision.getCamera().getYaw();
    runner.dragWith(Kit::MouseEvent::MIDDLE, Kit::MIDDLE_DOWN, middle, middle + glm::ivec2(-200, 0), 1);
    runner.frames(3);
    std::fprintf(stderr, "turn: yaw from %.2f to %.2f\n", yaw, collision.getCamera().getYaw());
    RUNNER_CHECK(collision.getCamera().getYaw() > yaw + 0.2f);
    runner.screenshot("sandbox_preview_mouse_turned.png");
    RUNNER_CHECK(SandboxHarness::difference(afterPan, capture(*runner.getWindow())) != "0");

    // A handle under the pointer is still the handle's to move.
    const auto positioner = collision.getHandles()->positioners[1];
    const glm::vec3 from = positioner->anchor();
    const glm::vec3 eyeBefore = eye();
    runner.dragMouse(runner.previewPixelOf(from), runner.previewPixelOf(from + glm::vec3(3.0f, 0.0f, 0.0f)));
    runner.frames(1);
    RUNNER_CHECK(std::fabs(collision.getControls().getPlates()[1].cx - 3.0f) < 0.4f);
    RUNNER_CHECK(glm::distance(eye(), eyeBefore) < 1e-3f);
}

// The preview answers the mouse as the land does in play: the wheel zooms,
// a left drag off the handles pans and a middle drag turns, while the page's
// panels keep their own pointer.
TEST_F(SandboxPage, ThePreviewZoomsPansAndTurnsWithTheMouseAsTheLandDoesInPlay) {
    EXPECT_EXIT(playSandbox(playPreviewMouse), ::testing::ExitedWithCode(0), "");
}

// New map, Run until it pauses itself, the preview moved with the camera's
// keys and wheel, Start Game, and a flight along the ridge the plates made.
TEST_F(SandboxPage, TheRunPreviewMovesWithTheCameraAndItsWorldHasARidgeToFlyAlong) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) { playRidgeFlight(static_cast<SandboxIntoPlayHarness&>(base)); };
            runGame<SandboxIntoPlayHarness>(pageWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

// The map size list opens over the geology row below it: every size is drawn
// above that row and a click on it chooses the size, not the geology.
TEST_F(SandboxPage, TheMapSizeListOpensAboveTheRowsBelowAndTakesTheirClicks) {
    EXPECT_EXIT(playSandbox([](SandboxHarness& runner) {
                    runner.openSandbox();
                    auto* sizes = runner.view().FindName<Xaml::ComboBox>("MapSize");
                    auto* geology = runner.view().FindName<Xaml::ComboBox>("Geology");
                    RUNNER_CHECK(sizes && geology);
                    if (!sizes || !geology)
                        return;
                    auto* options = runner.view().getData().getCollision()->getMapData();
                    const int geologyBefore = options->getGeologyIndex();
                    for (int index = 0; index < sizes->GetItemCount(); ++index) {
                        runner.click(runner.named("MapSize"));
                        runner.frames(3);
                        RUNNER_CHECK(sizes->GetIsDropDownOpen());
                        if (index == 0)
                            runner.screenshot("sandbox_map_size_list_open.png");
                        auto* entry = dynamic_cast<Xaml::FrameworkElement*>(sizes->ContainerFromIndex(index));
                        RUNNER_CHECK(entry != nullptr);
                        if (!entry)
                            return;
                        runner.click(runner.centreOf(entry));
                        runner.frames(3);
                        RUNNER_CHECK(options->getMapSizeIndex() == index);
                        RUNNER_CHECK(!sizes->GetIsDropDownOpen() && !geology->GetIsDropDownOpen());
                        RUNNER_CHECK(options->getGeologyIndex() == geologyBefore);
                    }
                    // The first size lies where the geology row is.
                    auto* first = dynamic_cast<Xaml::FrameworkElement*>(sizes->ContainerFromIndex(0));
                    const Xaml::Rect row = geology->GetViewBounds(), tiny = first->GetViewBounds();
                    RUNNER_CHECK(tiny.y + tiny.height > row.y - 40);
                }),
                ::testing::ExitedWithCode(0), "");
}

struct LeaveCase {
    const char* name;
    bool escape;
};

class SandboxLeave : public RunnerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SandboxLeave, BackAndEscapeReturnToTheMainMenu) {
    const LeaveCase leave = GetParam();
    EXPECT_EXIT(playSandbox([leave](SandboxHarness& runner) {
                    runner.openSandbox();
                    if (leave.escape)
                        runner.pressEscape();
                    else
                        runner.click(runner.named("BackButton"));
                    runner.frames(2);
                    RUNNER_CHECK(runner.getGames().size() == 1);
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));
                }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, SandboxLeave, ::testing::Values(LeaveCase{"Back", false}, LeaveCase{"Escape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The place of a save file in a list, by its file name's stem; -1 when absent.
int entryOf(Games::Components::Serialisation::Load::GUIData& list, const std::string& stem) {
    auto* files = list.getSavefiles();
    for (int i = 0; i < files->Count(); ++i)
        if (files->Get(i)->getPath().stem() == stem)
            return i;
    return -1;
}

// The centre of a list's entry, in window pixels.
glm::ivec2 entryCentre(SandboxHarness& runner, const char* list, int index) {
    auto* items = runner.view().FindName<Xaml::ItemsControl>(list);
    return runner.centreOf(items ? dynamic_cast<Xaml::FrameworkElement*>(items->ContainerFromIndex(index)) : nullptr);
}

// Opens a tab of world files and picks the file of that stem in its list, as
// the player clicks them; the entry's place, or -1 when the list lacks it.
int chooseWorld(SandboxHarness& runner, int tab, const char* list,
                Games::Components::Serialisation::Load::GUIData& files, const std::string& stem) {
    runner.click(entryCentre(runner, "Tabs", tab));
    runner.frames(3);
    const int entry = entryOf(files, stem);
    if (entry >= 0) {
        runner.click(entryCentre(runner, list, entry));
        runner.frames(2);
    }
    return entry;
}

TEST_F(SandboxPage, TheSamplesAndSavesTabsListTheirWorldsAndASampleStartsPlay) {
    // A save the player made earlier, in the user folder's saves.
    Harness::before = [] {
        const auto saves = Util::Config::savesPath();
        std::filesystem::create_directories(saves);
        std::filesystem::copy_file(std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "samples" / "island.dhs",
                                   saves / "my_island.dhs", std::filesystem::copy_options::overwrite_existing);
    };
    EXPECT_EXIT(playSandbox([](SandboxHarness& runner) {
                    runner.openSandbox();
                    auto& data = runner.view().getData();
                    runner.click(entryCentre(runner, "Tabs", 2));
                    runner.frames(3);
                    RUNNER_CHECK(data.getSelectedTab() == 2);
                    RUNNER_CHECK(data.getLoadData()->getSavefiles()->Count() == 1);
                    if (data.getLoadData()->getSavefiles()->Count() == 1)
                        RUNNER_CHECK(data.getLoadData()->getSavefiles()->Get(0)->getTitle() == "my_island");
                    runner.screenshot("sandbox_saves.png");

                    runner.click(entryCentre(runner, "Tabs", 3));
                    runner.frames(3);
                    RUNNER_CHECK(data.getSelectedTab() == 3);
                    RUNNER_CHECK(data.getImportData() == &runner.page().getImport().getData());
                    runner.screenshot("sandbox_import.png");

                    const int testWorld = chooseWorld(runner, 0, "SampleList", *data.getSampleData(), "test_world");
                    RUNNER_CHECK(data.getSelectedTab() == 0);
                    RUNNER_CHECK(testWorld >= 0);
                    if (testWorld >= 0)
                        RUNNER_CHECK(data.getSampleData()->getSavefiles()->Get(testWorld)->getTitle() == "Test world");
                    RUNNER_CHECK(data.getSampleData()->getSelectedSaveIndex() == testWorld);
                    // The chosen sample is described from its file.
                    auto* chosen = data.getSampleData()->getSelectedSave();
                    RUNNER_CHECK(chosen->isValid() && chosen->getTitle() == "Test world");
                    RUNNER_CHECK(chosen->getSize() == "8km x 8km");
                    runner.screenshot("sandbox_samples.png");
                    // A sample asked for by name never reaches outside the samples folder.
                    for (const char* name : {"../test_world", "", ".."}) {
                        runner.page().loadSample(name);
                        runner.frames(1);
                        RUNNER_CHECK(dynamic_cast<Games::Sandbox*>(runner.getGames().front().game.get()));
                        RUNNER_CHECK(chosen->getErrorMessage() ==
                                     Graphics::GUI::DHNoesis::Localisation::instance().translate("load_error_invalid_file"));
                    }
                    runner.click(runner.named("SampleLoad"));
                    runner.frames(1);
                    runner.checkPlays128World();
                }),
                ::testing::ExitedWithCode(0), "");
    Harness::before = nullptr;
}

// Every shipped sample carries a picture of its land, as a player's save
// does, and the page shows it in place of the empty placeholder.
TEST_F(SandboxPage, EverySampleShowsAPictureOfItsLand) {
    EXPECT_EXIT(playSandbox([](SandboxHarness& runner) {
                    runner.openSandbox();
                    auto& samples = *runner.view().getData().getSampleData();
                    RUNNER_CHECK(samples.getSavefiles()->Count() >= 4);
                    for (const char* stem : {"test_world", "river_valley", "island", "Appalachia"}) {
                        RUNNER_CHECK(chooseWorld(runner, 0, "SampleList", samples, stem) >= 0);
                        runner.frames(2);
                        auto* chosen = samples.getSelectedSave();
                        // Listed under a title of its own, never a blank row.
                        RUNNER_CHECK(chosen && !chosen->getTitle().empty());
                        auto* image = chosen ? chosen->getImage() : nullptr;
                        // The placeholder is an image file; a save's own picture is decoded pixels.
                        const bool drawn = dynamic_cast<Xaml::BitmapSource*>(image) != nullptr;
                        if (!drawn)
                            std::fprintf(stderr, "%s shows no picture\n", stem);
                        RUNNER_CHECK(drawn);
                        if (!drawn)
                            continue;
                        RUNNER_CHECK(image->GetPixelWidth() == 800 && image->GetPixelHeight() > 0);
                        // Not one flat colour: land, water and sky.
                        const auto& pixels = image->GetData();
                        std::set<std::uint32_t> colours;
                        const int step = int(pixels.pixels.size() / std::max<size_t>(size_t(pixels.width) * size_t(pixels.height), 1));
                        for (size_t i = 0; i + 2 < pixels.pixels.size(); i += size_t(step) * 97)
                            colours.insert(std::uint32_t(pixels.pixels[i]) << 16 | std::uint32_t(pixels.pixels[i + 1]) << 8 |
                                           pixels.pixels[i + 2]);
                        RUNNER_CHECK(colours.size() > 50);
                        runner.screenshot(std::string("sandbox_sample_picture_") + stem + ".png");
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// Serves the sandbox page with one element taken out; everything else as the
// game's provider does.
class PageWithout : public Xaml::XamlProvider {
public:
    PageWithout(Xaml::Ptr<Xaml::XamlProvider> game, std::string element) : game(std::move(game)), element(std::move(element)) {}

    Xaml::Ptr<Xaml::Stream> LoadXaml(const Xaml::Uri& uri) override {
        if (uri.GetPath() != "widgets/sandbox/Page.xaml")
            return game->LoadXaml(uri);
        std::ifstream file(std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui" / uri.GetPath());
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto at = text.find("x:Name=\"" + element + "\"");
        if (at != std::string::npos)
            text.replace(at, element.size() + 9, "");
        return Xaml::MakePtr<Xaml::MemoryStream>(std::vector<char>(text.begin(), text.end()));
    }

private:
    Xaml::Ptr<Xaml::XamlProvider> game;
    std::string element;
};

TEST_F(SandboxPage, APageWithoutItsBackButtonIsReportedAndEscapeStillLeaves) {
    EXPECT_EXIT(playSandbox([](SandboxHarness& runner) {
                    Xaml::GUI::SetXamlProvider(Xaml::MakePtr<PageWithout>(
                        Xaml::Ptr<Xaml::XamlProvider>(Xaml::GUI::GetXamlProvider()), "BackButton"));
                    runner.openSandbox();
                    RUNNER_CHECK(!runner.view().FindName<Xaml::FrameworkElement>("BackButton"));
                    RUNNER_CHECK(SandboxSupport::assertReported("BackButton not found"));
                    // The rest of the page works: Space still runs the preview.
                    runner.pressKey(32, U' ');
                    RUNNER_CHECK(runner.page().getCollision().isRunning());
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

TEST_F(SandboxPage, AnImageChosenInThePickerIsPreviewedAndImportedIntoPlay) {
    // The system's file picker stands in as a program that names our image.
    const auto tools = home / "picker";
    std::filesystem::create_directories(tools);
    const auto image = home / "hills.png";
    Kit::Surface8u hills(96, 64, false);
    for (int y = 0; y < hills.getHeight(); ++y)
        for (int x = 0; x < hills.getWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                hills.getData(x, y)[c] = uint8_t(255 * x / (hills.getWidth() - 1));
    Kit::writeImage(image, hills);
    std::ofstream(tools / "zenity") << "#!/bin/sh\necho '" << image.string() << "'\n";
    std::filesystem::permissions(tools / "zenity", std::filesystem::perms::owner_all);
    const ConfigSupport::ScopedEnv path("PATH", tools.string() + ":" + std::getenv("PATH"));

    EXPECT_EXIT(playSandbox([image](SandboxHarness& runner) {
                    runner.openSandbox();
                    runner.view().getData().setSelectedTab(3);
                    runner.frames(3);
                    runner.click(runner.named("ChooseImage"));
                    runner.frames(3);
                    auto& data = runner.page().getImport().getData();
                    RUNNER_CHECK(data.getFilename() == image.string());
                    RUNNER_CHECK(data.getHeightmapTexture()->getSize() == glm::ivec2(96, 64));
                    runner.screenshot("sandbox_import_chosen.png");

                    data.getMapData()->setMapSizeIndex(0);
                    runner.frames(1);
                    runner.click(runner.named("ImportButton"));
                    runner.frames(1);
                    runner.checkPlays128World();
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SandboxPage, ASampleIsPlayedAndASaveMadeInPlayIsListedOnThePageAndPlayedAgain) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) {
                auto& runner = static_cast<SandboxIntoPlayHarness&>(base);
                runner.openSandbox();
                auto& data = runner.view().getData();
                const int testWorld = chooseWorld(runner, 0, "SampleList", *data.getSampleData(), "test_world");
                RUNNER_CHECK(testWorld >= 0);
                if (testWorld < 0)
                    return;
                runner.click(runner.named("SampleLoad"));
                runner.frames(1);
                Games::Default* play = runner.play();
                RUNNER_CHECK(play && play->getWorld() && play->getWorld()->size == glm::ivec2(128));
                if (!play)
                    return;
                runner.settlePlay("sandbox_into_play.png");
                RUNNER_CHECK(runner.landDrawn());
                RUNNER_CHECK(play->getMode() == 1);

                // The play mode saves as its save page does, then the player
                // leaves through the pause menu.
                Games::Components::Serialisation::Manager* saving = nullptr;
                Games::Components::PauseMenu::Component* pause = nullptr;
                for (const auto& component : play->getComponents()) {
                    if (auto* found = dynamic_cast<Games::Components::Serialisation::Manager*>(component.get()))
                        saving = found;
                    if (auto* found = dynamic_cast<Games::Components::PauseMenu::Component*>(component.get()))
                        pause = found;
                }
                RUNNER_CHECK(saving && pause);
                if (!saving || !pause)
                    return;
                saving->save("made_in_play");
                RUNNER_CHECK(std::filesystem::exists(Util::Config::savesPath() / "made_in_play.dhs"));
                runner.pressEscape();
                runner.frames(20);
                auto* menuItems = pause->getPage().page->FindName<Xaml::ItemsControl>("MenuItems");
                auto* exit = menuItems ? dynamic_cast<Xaml::FrameworkElement*>(menuItems->ContainerFromIndex(2)) : nullptr;
                runner.click(runner.centreOf(exit));
                runner.frames(1);
                RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));

                runner.openSandbox();
                auto& again = runner.view().getData();
                const int made = chooseWorld(runner, 2, "SaveList", *again.getLoadData(), "made_in_play");
                RUNNER_CHECK(made >= 0);
                if (made < 0)
                    return;
                RUNNER_CHECK(again.getLoadData()->getSavefiles()->Get(made)->getTitle() == "made_in_play");
                RUNNER_CHECK(again.getLoadData()->getSelectedSave()->isValid());
                runner.screenshot("sandbox_saves_made_in_play.png");
                runner.click(runner.named("SaveLoad"));
                runner.frames(1);
                play = runner.play();
                RUNNER_CHECK(play && play->getWorld());
                if (!play || !play->getWorld())
                    return;
                RUNNER_CHECK(play->getWorld()->size == glm::ivec2(128));
                RUNNER_CHECK(play->getWorld()->config.name == "made_in_play");
                runner.settlePlay("sandbox_save_into_play.png");
                RUNNER_CHECK(runner.landDrawn());
            };
            runGame<SandboxIntoPlayHarness>(pageWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// The camera component's terrain camera moving the drawn scene as the player
// pans, zooms and orbits, and its motion window drawn over the scene, in a
// real window (xvfb), and the flight with its eagle, each case in a child
// process of its own. Screenshots: build/screenshots/display_camera_*.png,
// display_motion_window*.png and display_flying_*.png.
#include "Display/SceneHarness.h"
#include "CameraPixels.h"

#include "Controls/FlyingCamera.h"
#include "Controls/TerrainCamera.h"
#include "Display/HeightCache.h"
#include "Games/Components/Camera/Component.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Platform/Kit/KeyCodes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace SceneTest;

// The scene mode with the play mode's camera component in place of a fixed
// camera.
class CameraSceneMode : public SceneMode {
public:
    using SceneMode::SceneMode;
    // The component goes first, while the registry, world and display of the base class are still
    // there for it.
    ~CameraSceneMode() override { cameras.reset(); }

    void setup(Kit::WindowRef appWindow, std::shared_ptr<Games::SharedData> data) override {
        SceneMode::setup(appWindow, data);
        // Has to follow the base class's setup, which prepares the registry this component draws
        // on. The component then hands its own camera to the display.
        cameras = std::make_unique<Games::Components::Camera::Component>(registry);
    }
    void update() override {
        world->update();
        // Runs before the display's update, so a frame is drawn from where the camera is now and
        // not from a frame earlier. The fixed step ties movement to the number of frames, so a
        // slow machine gets the same pictures.
        cameras->update(Simulation::Data::TimeElapsed::fixedFrame());
        display->update();
    }
    // The component's tree holds the motion window.
    void draw() override {
        SceneMode::draw();
        // Drawn after the scene, so that the motion window lies on top of it.
        cameras->drawTree(window->getAppWindow()->getSize(), Simulation::Data::TimeElapsed::fixedFrame());
    }

    std::unique_ptr<Games::Components::Camera::Component> cameras;
};

class CameraScene : public SceneHarness {
public:
    CameraScene() { addGame<CameraSceneMode>("startup"); }

    // Casting to a reference throws if the running mode is of another class, so a wrong setup
    // fails at once.
    Games::Components::Camera::Component& cameras() { return *dynamic_cast<CameraSceneMode&>(scene()).cameras; }
    // Usable while a terrain camera is current; during a flight the cast throws. The reference
    // should not be kept across a change of mode, which can replace the camera.
    Controls::TerrainCamera& camera() { return dynamic_cast<Controls::TerrainCamera&>(*cameras().getCamera()); }

    // Sent through the window's own signals, so a key takes the same path through the connected
    // handlers as one from the player.
    void key(bool down, int code) {
        Kit::KeyEvent event(getWindow().get(), code, 0, 0, 0);
        (down ? getWindow()->getSignalKeyDown() : getWindow()->getSignalKeyUp()).emitEvent(event);
    }
    // Frames as the kit runs them, the mode drawn inside the developer windows' frame.
    void windowFrames(int count) {
        auto& appWindow = *getWindow();
        for (int i = 0; i < count; ++i) {
            // One round is update, the draw signal, the mode's drawing, the post-draw signal and a
            // new developer frame. The mode draws between the two signals so that its windows land
            // in the open frame.
            update();
            appWindow.getSignalDraw().emit();
            draw();
            appWindow.getSignalPostDraw().emit();
            // Opening the next frame also moves a window's active flag to WasActive, which is why
            // the tests read that one after this call.
            ImGui::Context::instance().newFrame();
        }
    }
    // A single step of the wheel with the cursor at the given pixel.
    void wheel(glm::ivec2 at) {
        Kit::MouseEvent event(getWindow().get(), 0, at, 0, 1.0f, 0);
        getWindow()->getSignalMouseWheel().emitEvent(event);
    }

    // Where a world point lands in the window through the current camera, in pixels from the top left.
    glm::ivec2 pixelAt(glm::vec3 world) { return CameraPixels::pixelAt(*cameras().getCamera(), world, sceneWindow); }
};

// Runs a scenario in a game of its own and ends the process with it, so it belongs inside
// EXPECT_EXIT. The scenario starts once the scene has settled.
[[noreturn]] void playCamera(std::function<void(CameraScene&)> scenario) {
    Harness::scenario = [scenario](Harness& base) {
        // The cast holds because runGame below creates a CameraScene, the one class this scenario
        // is run with.
        auto& runner = static_cast<CameraScene&>(base);
        runner.settle();
        scenario(runner);
    };
    runGame<CameraScene>(sceneWindow);
}

glm::vec3 pond() { return SceneSupport::worldPoint(SceneSupport::bowlCentre(sceneCells), SceneSupport::pondLevel); }

// A point of the pond's surface half way to its shore, east of the middle.
glm::vec3 pondEast() {
    const glm::vec2 cell =
        SceneSupport::bowlCentre(sceneCells) + glm::vec2(SceneSupport::bowlRadius(sceneCells) / 2.0f, 0.0f);
    return SceneSupport::worldPoint(cell, SceneSupport::pondLevel);
}

// Grey gives 0, and a colour such as (60, 90, 120) gives 60, so a value over 20 tells the water
// from neutral land whatever its brightness.
float blueness(const Kit::Surface8u& picture, glm::ivec2 at) {
    const glm::ivec3 p = pixelOf(picture, at.x, at.y);
    return float(p.b - p.r);
}

// The right and bottom edges are outside: in a window of width w the last valid column is w - 1.
bool inside(glm::ivec2 pixel) {
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < sceneWindow.x && pixel.y < sceneWindow.y;
}

class CameraWindow : public RunnerTest {};

TEST_F(CameraWindow, HeldPanRightMovesThePondLeft) {
    EXPECT_EXIT(playCamera([](CameraScene& runner) {
                    const glm::ivec2 before = runner.pixelAt(pond());
                    const auto first = runner.shot("camera_start");
                    // The pond has to be in view and blue at the start, or finding it blue later
                    // would prove little.
                    RUNNER_CHECK(inside(before));
                    RUNNER_CHECK(blueness(first, before) > 20.0f);
                    runner.key(true, 'd');
                    runner.frames(15);
                    runner.key(false, 'd');
                    // The frames after the release let any movement still under way run out before
                    // the new position is measured.
                    runner.frames(12);
                    const glm::ivec2 after = runner.pixelAt(pond());
                    const auto panned = runner.shot("camera_pan_right");
                    // Panning right moves the camera, so the land slides the other way: at least
                    // 20 pixels to the left with hardly any drift up or down.
                    RUNNER_CHECK(after.x < before.x - 20);
                    RUNNER_CHECK(std::abs(after.y - before.y) < 10);
                    RUNNER_CHECK(inside(after));
                    // The pixel comes from the camera's matrices and the colour from the
                    // screenshot. Blue at the new place shows that the drawn scene followed the
                    // camera.
                    RUNNER_CHECK(blueness(panned, after) > 20.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CameraWindow, AWheelStepEnlargesThePond) {
    EXPECT_EXIT(playCamera([](CameraScene& runner) {
                    // Two points at the same level on the pond serve as a ruler: their distance in
                    // pixels grows as the camera comes closer.
                    const float before = glm::length(glm::vec2(runner.pixelAt(pondEast()) - runner.pixelAt(pond())));
                    // The cursor is put on the pond, which keeps the pond in the picture while
                    // zooming.
                    runner.wheel(runner.pixelAt(pond()));
                    runner.frames(12);
                    const glm::ivec2 centre = runner.pixelAt(pond());
                    const float after = glm::length(glm::vec2(runner.pixelAt(pondEast()) - centre));
                    const auto zoomed = runner.shot("camera_wheel");
                    // A ruler of 100 pixels has to grow past 115, more than rounding to whole
                    // pixels could add.
                    RUNNER_CHECK(after > before * 1.15f);
                    RUNNER_CHECK(inside(centre));
                    RUNNER_CHECK(blueness(zoomed, centre) > 20.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CameraWindow, AnOrbitTurnsTheViewByAnEighth) {
    EXPECT_EXIT(playCamera([](CameraScene& runner) {
                    const glm::vec3 before = runner.camera().getViewDirection();
                    const float yaw = runner.camera().getYaw();
                    // Pressed and released with no frame between: a tap is enough, and the turn
                    // then runs on by itself.
                    runner.key(true, 'e');
                    runner.key(false, 'e');
                    // Half a second at 60 frames a second, and one more.
                    runner.frames(31);
                    const glm::vec3 after = runner.camera().getViewDirection();
                    const auto orbited = runner.shot("camera_orbit");
                    // This check carries the direction of the turn, as the angle measured below
                    // has no sign.
                    RUNNER_CHECK(std::abs(runner.camera().getYaw() - yaw - float(M_PI / 4.0)) < 1e-5f);
                    // Dropping y leaves the view's heading on the ground, so the camera's pitch
                    // does not shorten the angle between the two.
                    const float turned = std::acos(glm::dot(glm::normalize(glm::vec2(before.x, before.z)),
                                                            glm::normalize(glm::vec2(after.x, after.z))));
                    RUNNER_CHECK(std::abs(turned - float(M_PI / 4.0)) < 1e-3f);
                    RUNNER_CHECK(blueness(orbited, runner.pixelAt(pond())) > 20.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Pixels of the rectangle whose colour moved by more than a trace.
int changedPixels(const Kit::Surface8u& a, const Kit::Surface8u& b, const ImRect& box) {
    int changed = 0;
    for (int y = int(box.Min.y); y < int(box.Max.y); ++y)
        for (int x = int(box.Min.x); x < int(box.Max.x); ++x) {
            // The differences of the three channels are added up: (10, 10, 10) makes 30 and does
            // not count, (11, 10, 10) does. The box has to lie within both pictures, so callers
            // clip it first.
            const glm::ivec3 d = glm::abs(pixelOf(a, x, y) - pixelOf(b, x, y));
            changed += d.r + d.g + d.b > 30;
        }
    return changed;
}

float changedShare(const Kit::Surface8u& a, const Kit::Surface8u& b, const ImRect& box) {
    // A box that was clipped away can have a negative width or height. Both are held at 0, and an
    // empty box then gives a share of 0 instead of a division by zero.
    const float total = std::max(0.0f, box.GetWidth()) * std::max(0.0f, box.GetHeight());
    return total > 0.0f ? float(changedPixels(a, b, box)) / total : 0.0f;
}

TEST_F(CameraWindow, LeftAltAndCShowTheMotionWindowOverTheScene) {
    EXPECT_EXIT(playCamera([](CameraScene& runner) {
                    // Alt goes down before the letter and comes up after it, because the toggle
                    // looks at the modifiers when the letter arrives.
                    auto toggle = [&] {
                        runner.key(true, Kit::Key::LALT);
                        runner.key(true, 'c');
                        runner.key(false, 'c');
                        runner.key(false, Kit::Key::LALT);
                    };
                    runner.windowFrames(3);
                    const auto hidden = runner.shot("motion_window_hidden");
                    toggle();
                    runner.windowFrames(3);
                    const auto shown = runner.shot("motion_window");
                    const ImGuiWindow* motion = ImGui::FindWindowByName("Motion GUI");
                    RUNNER_CHECK(motion != nullptr && motion->WasActive);
                    if (!motion)
                        return;
                    ImRect box(motion->Pos, ImVec2(motion->Pos.x + motion->Size.x, motion->Pos.y + motion->Size.y));
                    // Part of the motion window may hang over the edge, and pixels beyond the
                    // picture must not be read.
                    box.ClipWithFull(ImRect(0.0f, 0.0f, float(sceneWindow.x), float(sceneWindow.y)));
                    // A tiny box could pass the share test below with a few changed pixels, so its
                    // size is checked first.
                    RUNNER_CHECK(box.GetWidth() > 100.0f && box.GetHeight() > 150.0f);
                    RUNNER_CHECK(changedShare(hidden, shown, box) > 0.5f);
                    toggle();
                    runner.windowFrames(3);
                    const auto again = runner.shot("motion_window_hidden_again");
                    // Dear ImGui keeps a window's record after it stops being drawn, so the
                    // pointer still holds and its flag tells that the window is gone.
                    RUNNER_CHECK(!motion->WasActive);
                    // Compared with the first picture over the same box. The tenth allowed leaves
                    // room for small changes in the scene between the shots.
                    RUNNER_CHECK(changedShare(hidden, again, box) < 0.1f);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The height the display's cache has under the point. The point's own y is not used, so an eye can
// be passed as it is.
float totalHeight(Display::Manager& display, glm::vec3 at) { return display.heightCache.height({at.x, at.z}, 2); }

TEST_F(CameraWindow, TheEagleFliesAheadOfTheViewAboveTheLandAndTheTerrainViewComesBackToIt) {
    using Games::Components::Camera::CameraMode;
    EXPECT_EXIT(playCamera([](CameraScene& runner) {
                    // Over the pond's south shore, facing north: the flight starts there, heading north.
                    const glm::vec3 start = pond() + glm::vec3(0.0f, 300.0f, 500.0f);
                    runner.camera().applySettings({start, 0.5f, 0.0f, 0.025f, 65536.0f});
                    runner.cameras().setCameraMode(CameraMode::Flying);
                    // Null if the switch did not bring a flying camera. The check records that,
                    // and the return after it keeps the rest from using the pointer.
                    auto* flying = dynamic_cast<Controls::FlyingCamera*>(runner.cameras().getCamera());
                    RUNNER_CHECK(flying != nullptr);
                    if (!flying)
                        return;
                    Display::Manager& display = runner.display();
                    const std::int64_t eagleId = flying->getEagleExtraId();
                    // Each counter goes up by one for a frame that meets its condition. All have
                    // to reach 120 at the end, so a single bad frame shows as 119.
                    int ahead = 0, aboveLand = 0, onTheAircraft = 0;
                    constexpr int frames = 120;
                    for (int frame = 0; frame < frames; ++frame) {
                        runner.frames(1);
                        const glm::vec3 eye = flying->getEyePosition(), target = flying->getTarget();
                        // The dot product is needed beside the pixel test: a point behind the
                        // camera is mirrored by the division by w and can still land inside the
                        // window.
                        ahead += glm::dot(target - eye, flying->getViewDirection()) > 0.0f &&
                                 inside(runner.pixelAt(target));
                        // The eye keeps at least 1 unit above the land below it, with a thousandth
                        // allowed for rounding.
                        aboveLand += eye.y >= totalHeight(display, eye) + 1.0f - 1e-3f;
                        // Looked up by id in every frame, so no pointer is carried over an update
                        // that may change the display's extras.
                        const Display::Extras::Extra* eagle = display.extras.getExtra(eagleId);
                        onTheAircraft += eagle && eagle->visible && eagle->position == target;
                        if (frame == 0)
                            runner.shot("flying_start");
                    }
                    RUNNER_CHECK(ahead == frames);
                    RUNNER_CHECK(aboveLand == frames);
                    RUNNER_CHECK(onTheAircraft == frames);
                    // Closed in from the start's 32 units toward the follow distance of 4.
                    const float behind = glm::length(flying->getTarget() - flying->getEyePosition());
                    RUNNER_CHECK(behind > 2.0f && behind < 16.0f);

                    // The same frame drawn again without the eagle: where it flies, the picture changes.
                    const auto withEagle = runner.shot("flying_120");
                    // Worked out while the camera stands exactly as it did for the picture just
                    // taken.
                    const glm::ivec2 at = runner.pixelAt(flying->getTarget());
                    Display::Extras::Extra* eagle = display.extras.getExtra(eagleId);
                    RUNNER_CHECK(eagle != nullptr);
                    if (!eagle)
                        return;
                    eagle->visible = false;
                    // Drawn without an update, so camera and scene stay put and the eagle is the
                    // one thing that was changed.
                    runner.draw();
                    const auto withoutEagle = runner.shot("flying_120_without_eagle");
                    // Shown again right after the shot, so the rest of the scenario runs with the
                    // flight as it was.
                    eagle->visible = true;
                    const ImRect frame(0.0f, 0.0f, float(sceneWindow.x), float(sceneWindow.y));
                    // A box of 160 by 80 pixels around the aircraft, cut at the picture's edges
                    // when the eagle flies near one.
                    ImRect box(float(at.x - 80), float(at.y - 40), float(at.x + 80), float(at.y + 40));
                    box.ClipWithFull(frame);
                    const int eaglePixels = changedPixels(withEagle, withoutEagle, box);
                    RUNNER_CHECK(eaglePixels > 60);
                    // The whole picture includes the box, so this allows fewer than 20 changed
                    // pixels outside it: with 100 in the box, the total may be 119 at most.
                    RUNNER_CHECK(changedPixels(withEagle, withoutEagle, frame) < eaglePixels + 20);

                    // Copied now because the switch below replaces the flying camera, after which
                    // its pointer is not used again.
                    const glm::vec3 flyingEye = flying->getEyePosition();
                    // The land is not at height 0 here, so its height is taken off. What remains
                    // is the distance from which the terrain camera looks at the point.
                    const float above = flyingEye.y - totalHeight(display, flyingEye);
                    runner.cameras().setCameraMode(CameraMode::Terrain);
                    RUNNER_CHECK(display.extras.getExtras().count(eagleId) == 0);
                    const auto expected = Controls::TerrainCameraSettings::facing(1, false, flyingEye, above);
                    RUNNER_CHECK(std::abs(runner.camera().getYaw() - expected.yaw) < 1e-5f);
                    RUNNER_CHECK(glm::length(runner.camera().getEyePosition() - expected.eyePosition) < 1e-2f);
                    runner.frames(2);
                    runner.shot("flying_landed");
                    // The terrain camera aims at the place the flying eye left, so that point has
                    // to fall on the window's centre, within 3 pixels each way.
                    const glm::ivec2 middle = runner.pixelAt(flyingEye) - sceneWindow / 2;
                    RUNNER_CHECK(std::abs(middle.x) < 4 && std::abs(middle.y) < 4);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

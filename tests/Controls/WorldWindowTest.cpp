// The brush in the game window over the scene display's test world, with the
// terrain camera finding the land under the cursor: the circle shows, held
// buttons raise and lower the land the player sees, and the camera gets the
// mouse back once the tool is put away. Each case runs in a child process
// (xvfb); screenshots are kept in build/screenshots/brush_*.png.
#include "Display/SceneHarness.h"
#include "WorldHarness.h"

#include "Controls/TerrainCamera.h"
#include "Simulation/Data/Layers/Layer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using namespace SceneTest;
using BrushTest::ScriptedScenario;
using BrushTest::SidebarStandIn;
using BrushTest::tool;

class BrushWindow : public RunnerTest {};

using Heights = Simulation::Data::Array2D<std::array<float, 4>>;

// The scene's controls as the play mode keeps them: the terrain camera and
// the brush, stepped each frame with the window's held button.
struct PlayControls {
    // Each part borrows from those before it: the camera keeps to the window found in the scene's
    // registry, and the brush is handed that window, the camera, the scenario and the sidebar.
    // They must be ready before the brush is made.
    explicit PlayControls(SceneHarness& runner)
        : runner(runner), gameWindow(runner.scene().getRegistry().get<Graphics::Window>()),
          camera(gameWindow, runner.scene().heights.get(), glm::vec2(sceneCells * SceneSupport::sceneScale)) {
        // Over the dry ramp east of the pond, looking north.
        const glm::vec2 cell{170.0f, 128.0f};
        camera.face(0, SceneSupport::worldPoint(cell, SceneSupport::ramp(glm::ivec2(cell), sceneCells)), 2600.0f,
                    50.0f);
        // The display gets a bare pointer to a member of this object, so the object has to stay in
        // place until the destructor hands the scene's own camera back.
        runner.display().setCamera(&camera);
        const std::vector<Util::Object*> components{&scenario, &sidebar};
        // An aliasing pointer with an empty owner: it points at the window but owns nothing, so
        // dropping the last copy does not delete a window that belongs elsewhere.
        std::shared_ptr<Graphics::Window> window(std::shared_ptr<void>(), &gameWindow);
        brush = std::make_unique<Controls::World>(window, runner.scene().getRegistry(), camera, components);
    }
    // The body runs before the members are destroyed, so the display has let go of the camera by
    // the time it is gone.
    ~PlayControls() { runner.display().setCamera(&runner.scene().camera); }

    // The controls' part of frames: the held button, the camera and the brush.
    void steps(int count) {
        // A fixed time step makes a count of steps the same stretch of play on a fast or a slow
        // machine. The brush goes last and so works with the camera as it stands after this step's
        // movement.
        const auto time = Simulation::Data::TimeElapsed::fixedFrame();
        for (int i = 0; i < count; ++i) {
            gameWindow.update();
            camera.step(time);
            brush->step(time);
        }
    }
    // Whole frames, drawn.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps(1);
            runner.frames(1);
        }
    }
    // Sends one event by hand and tells whether a listener marked it as handled. The button is the
    // one the event is about, while held lists those still down, so a release names its button
    // with held at 0.
    bool mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, unsigned held, glm::ivec2 at,
               float wheel = 0.0f) {
        Kit::MouseEvent event(runner.getWindow().get(), button, at, held, wheel, 0);
        signal.emitEvent(event);
        return event.isHandled();
    }
    Kit::Window& app() { return *runner.getWindow(); }
    // Press, hold for count steps, release. Nothing is drawn here; a caller that wants a picture
    // of the result has to run frames afterwards.
    void stroke(glm::ivec2 at, int count, int button, unsigned held) {
        mouse(app().getSignalMouseDown(), button, held, at);
        steps(count);
        mouse(app().getSignalMouseUp(), button, 0, at);
    }
    Heights heights() { return Heights(runner.scene().world->getLayer("water", 0, {0, 0})->readRow(0)); }

    SceneHarness& runner;
    Graphics::Window& gameWindow;
    Controls::TerrainCamera camera;
    ScriptedScenario scenario;
    SidebarStandIn sidebar;
    // Declared last and therefore destroyed first, while the camera, scenario and sidebar it was
    // given still exist.
    std::unique_ptr<Controls::World> brush;
};

int brightness(const Kit::Surface8u& picture, glm::ivec2 at) {
    const glm::ivec3 p = pixelOf(picture, at.x, at.y);
    return p.r + p.g + p.b;
}

// Mean per-pixel change of a square around a point between two pictures.
float change(const Kit::Surface8u& a, const Kit::Surface8u& b, glm::ivec2 at, int half) {
    // The square is not clipped to the picture, so the point must lie at least half pixels from
    // every edge. A half of 20 averages 41 x 41 = 1681 pixels; a negative one would divide by
    // zero.
    float sum = 0.0f;
    int count = 0;
    for (int y = at.y - half; y <= at.y + half; ++y)
        for (int x = at.x - half; x <= at.x + half; ++x, ++count)
            sum += float(std::abs(brightness(a, {x, y}) - brightness(b, {x, y})));
    return sum / float(count);
}

TEST_F(BrushWindow, TheCircleShowsAndHeldButtonsRaiseAndLowerTheLandUnderIt) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    PlayControls controls(runner);
                    const glm::ivec2 cursor = sceneWindow / 2;
                    // The cursor is put in place before the first picture, so that the chosen tool
                    // is what differs between the two.
                    controls.mouse(controls.app().getSignalMouseMove(), Kit::MouseEvent::NONE, 0, cursor);
                    controls.frames(2);
                    const auto without = runner.shot("brush_none");

                    controls.sidebar.editSelected.emit(tool(1, 0));
                    controls.frames(2);
                    const auto circled = runner.shot("brush_circle");
                    // Points on the circle, projected: most are lighter than before.
                    const glm::vec3 centre = controls.camera.landPosition(glm::vec2(0.5f));
                    int lighter = 0, points = 0;
                    for (int i = 0; i < 36; ++i) {
                        // Ten degrees in radians, so 36 points go once round; i = 9 lies a quarter
                        // turn on, at centre + (0, 0, 512).
                        const float a = float(i) * 0.1745329f;
                        glm::vec3 onRing = centre + 512.0f * glm::vec3(std::cos(a), 0.0f, std::sin(a));
                        // The ring lies on the ramp, not level with its centre.
                        onRing.y = SceneSupport::land(
                            glm::ivec2(glm::vec2(onRing.x, onRing.z) / float(SceneSupport::sceneScale)), sceneCells);
                        // The view matrix works relative to the camera's integer offset, which is
                        // therefore taken off the world point first.
                        const glm::vec4 clip = controls.camera.getCinderCamera().getProjectionMatrix() *
                                               controls.camera.getCinderCamera().getViewMatrix() *
                                               glm::vec4(onRing - glm::vec3(controls.camera.getCameraOffset()), 1.0f);
                        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                        // From -1..1 to pixels, with y turned over because picture rows count
                        // downwards: ndc (0, 0) is the middle and ndc.y = 1 is row 0.
                        const glm::ivec2 px{int((ndc.x * 0.5f + 0.5f) * sceneWindow.x),
                                            int((0.5f - ndc.y * 0.5f) * sceneWindow.y)};
                        // The margin of two keeps the 5 x 5 search below inside the picture.
                        // Points out of view are left out of both counts.
                        if (px.x < 2 || px.y < 2 || px.x >= sceneWindow.x - 2 || px.y >= sceneWindow.y - 2)
                            continue;
                        ++points;
                        // Starting from 0 means that a spot which only got darker scores nothing.
                        // The search allows for the line being drawn a pixel or two from the
                        // computed place.
                        int best = 0;
                        for (int dy = -2; dy <= 2; ++dy)
                            for (int dx = -2; dx <= 2; ++dx)
                                best = std::max(best, brightness(circled, px + glm::ivec2(dx, dy)) -
                                                          brightness(without, px + glm::ivec2(dx, dy)));
                        lighter += best > 90;
                    }
                    // Without this a handful of visible points could pass the share below. That
                    // share is in whole numbers: 36 points give 28, so 29 must be lighter.
                    RUNNER_CHECK(points > 20);
                    RUNNER_CHECK(lighter > points * 8 / 10);

                    // Cell and centre are taken before any stroke, since the land under the cursor
                    // is about to move; both strokes are judged at this one cell.
                    const glm::ivec2 cell = glm::ivec2(glm::vec2(centre.x, centre.z) / float(SceneSupport::sceneScale));
                    const Heights before = controls.heights();
                    controls.stroke(cursor, 30, Kit::MouseEvent::LEFT, Kit::LEFT_DOWN);
                    const Heights raised = controls.heights();
                    RUNNER_CHECK(raised.at(cell)[0] > before.at(cell)[0] + 10.0f);
                    // 512 world units are 32 cells; beyond that nothing moved.
                    int movedOutside = 0;
                    // Two cells of slack past the 32 allow for rounding at the rim. The comparison
                    // is exact, so even the smallest change further out counts.
                    for (int y = 0; y < sceneCells.y; ++y)
                        for (int x = 0; x < sceneCells.x; ++x)
                            if (glm::distance(glm::vec2(x, y), glm::vec2(cell)) > 34.0f)
                                movedOutside += raised.at({x, y})[0] != before.at({x, y})[0];
                    RUNNER_CHECK(movedOutside == 0);
                    controls.frames(3);
                    const auto afterRaise = runner.shot("brush_raised");
                    RUNNER_CHECK(change(circled, afterRaise, cursor, 20) > 8.0f);

                    controls.stroke(cursor, 30, Kit::MouseEvent::RIGHT, Kit::RIGHT_DOWN);
                    // Measured against the raised land, not the original: lowering has to take off
                    // more than 10 but need not return to the starting height.
                    RUNNER_CHECK(controls.heights().at(cell)[0] < raised.at(cell)[0] - 10.0f);
                    controls.frames(3);
                    runner.shot("brush_lowered");
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(BrushWindow, TheCameraGetsTheMouseBackOnceTheToolIsPutAway) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    PlayControls controls(runner);
                    int pans = 0;
                    Util::Listener counting;
                    controls.camera.dragged.connect(counting, [&](const glm::vec3&) { ++pans; });
                    const glm::ivec2 from = sceneWindow / 2, to = from + glm::ivec2(80, 30);
                    const int shift = 304;
                    // A drag and a Shift + wheel step; what each did to the eye.
                    auto dragAndWheel = [&] {
                        // Lets a tool just picked up or put away take effect before the starting
                        // eye position is read.
                        controls.steps(2);
                        const glm::vec3 start = controls.camera.getEyePosition();
                        controls.mouse(controls.app().getSignalMouseMove(), Kit::MouseEvent::NONE, 0, from);
                        controls.mouse(controls.app().getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN,
                                       from);
                        const bool dragTaken = controls.mouse(controls.app().getSignalMouseDrag(),
                                                              Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, to);
                        // One step with the button still down, then ten after its release, so that
                        // the whole pan is in the position read next.
                        controls.steps(1);
                        controls.mouse(controls.app().getSignalMouseUp(), Kit::MouseEvent::LEFT, 0, to);
                        controls.steps(10);
                        const glm::vec3 panned = controls.camera.getEyePosition();
                        // The release is copied before the press is sent, so nothing a listener
                        // marks on the press carries over to it.
                        Kit::KeyEvent down(&controls.app(), shift, 0, 0, 0), up = down;
                        controls.app().getSignalKeyDown().emitEvent(down);
                        controls.mouse(controls.app().getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, from, 1.0f);
                        controls.app().getSignalKeyUp().emitEvent(up);
                        controls.steps(20);
                        const glm::vec3 zoomed = controls.camera.getEyePosition();
                        // The zoom is measured from where the pan ended, so a long pan cannot pass
                        // for a zoom.
                        return std::tuple{dragTaken, glm::distance(start, panned), glm::distance(panned, zoomed)};
                    };

                    controls.sidebar.editSelected.emit(tool(1, 0));
                    const auto [withToolTaken, withToolPan, withToolZoom] = dragAndWheel();
                    // Handled only says that somebody took the drag. The pan count and the still
                    // eye show that it was not the camera.
                    RUNNER_CHECK(withToolTaken);
                    RUNNER_CHECK(pans == 0);
                    RUNNER_CHECK(withToolPan < 1.0f);
                    RUNNER_CHECK(withToolZoom < 1.0f);

                    controls.sidebar.editStopped.emit(true);
                    const auto [afterTaken, afterPan, afterZoom] = dragAndWheel();
                    RUNNER_CHECK(afterTaken);
                    // The counter runs on from the first round, where it stayed at 0, so 1 means
                    // that this drag alone reached the camera, and once.
                    RUNNER_CHECK(pans == 1);
                    RUNNER_CHECK(afterPan > 10.0f);
                    RUNNER_CHECK(afterZoom > 10.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

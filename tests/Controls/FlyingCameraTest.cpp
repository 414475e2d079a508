// The flying camera over a real kit window (needs an X display: xvfb-run):
// the stick from the fly keys, the follow view and its drags, the surface
// floor and the rescue, placing and heading, and the eagle it shows.
#include "Controls/FlyingCamera.h"

#include "Controls/Flight/Airplane.h"
#include "Display/Extras/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/KeyCodes.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Support/KitWindow.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Answers the total height only: any other kind poisons the caller with NaN.
class Surface : public Simulation::Tools::HeightProvider {
public:
    float height(glm::vec2 position, std::int32_t kind) override {
        return kind == 2 ? total(position) : std::numeric_limits<float>::quiet_NaN();
    }
    glm::vec3 normal(glm::vec2) override { return {0, 1, 0}; }
    glm::ivec2 cell(glm::vec2 position) override { return glm::ivec2(position); }
    glm::vec2 waterOffset(glm::ivec2) override { return {}; }

    // Tests replace this between frames to raise or lower the surface under a camera that already
    // exists.
    std::function<float(glm::vec2)> total = [](glm::vec2) { return 0.0f; };
};

// Matches from the start of a report and requires a space after the text, so "could not find
// extra" is not satisfied by a report that goes on with "extras".
bool reportedAssert(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what = "") {
    // A NaN in either vector makes the length NaN and the comparison false, so it fails here too.
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") against (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class FlyingCameraTest : public KitWindowTest {
protected:
    void SetUp() override {
        KitWindowTest::SetUp();
        if (!appWindow)
            return;
        window = std::make_unique<Graphics::Window>(appWindow);
        camera = std::make_unique<Controls::FlyingCamera>(*window, surface, extras, glm::ivec2(1024));
    }
    void TearDown() override {
        // The camera was given references to the window, surface and extras, so it is dropped
        // while they still exist.
        camera.reset();
        window.reset();
    }

    void key(int code, bool down) {
        Kit::KeyEvent event(appWindow.get(), code, 0, 0, 0);
        (down ? appWindow->getSignalKeyDown() : appWindow->getSignalKeyUp()).emitEvent(event);
    }
    // 'm' move, 'd' press, 'g' drag, 'u' release, 'w' wheel; true when taken.
    bool mouse(char kind, glm::ivec2 position) {
        // One event type serves for the five kinds; the wheel step of 1 matters to 'w' alone.
        // Listeners mark this same object as handled, which is why it can be asked after the
        // signal returns.
        Kit::MouseEvent event(appWindow.get(), Kit::MouseEvent::LEFT, position, 0, 1.0f, 0);
        switch (kind) {
        case 'm': appWindow->getSignalMouseMove().emitEvent(event); break;
        case 'd': appWindow->getSignalMouseDown().emitEvent(event); break;
        case 'g': appWindow->getSignalMouseDrag().emitEvent(event); break;
        case 'u': appWindow->getSignalMouseUp().emitEvent(event); break;
        case 'w': appWindow->getSignalMouseWheel().emitEvent(event); break;
        }
        return event.isHandled();
    }
    // A press at the first point, drags through the rest, and the release.
    void drag(const std::vector<glm::ivec2>& points) {
        mouse('m', points.front());
        mouse('d', points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            mouse('g', points[i]);
        mouse('u', points.back());
    }
    phi::Airplane& aircraft() { return camera->getAircraft(); }

    Surface surface;
    Display::Extras::Manager extras;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<Controls::FlyingCamera> camera;
};

TEST_F(FlyingCameraTest, TheStickFollowsTheFlyKeysWithInertia) {
    using namespace Kit::Key;
    const struct {
        const char* what;
        std::vector<int> keys;
        glm::vec2 start; // roll, pitch
        int frames;
        glm::vec2 expected;
    } cases[] = {
        {"no keys: the stick decays", {}, {1.0f, -1.0f}, 1, {0.9f, -0.9f}},
        {"no keys for five frames", {}, {1.0f, 0.5f}, 5, {std::pow(0.9f, 5.0f), 0.5f * std::pow(0.9f, 5.0f)}},
        {"pitch up", {'s'}, {}, 1, {0.0f, -0.1f}},
        {"pitch down on the second binding", {UP}, {}, 1, {0.0f, 0.1f}},
        {"pitch up and down: down wins", {'s', 'w'}, {}, 1, {0.0f, 0.1f}},
        {"roll left", {LEFT}, {}, 1, {-0.1f, 0.0f}},
        {"roll left and right: right wins", {'a', RIGHT}, {}, 1, {0.1f, 0.0f}},
        {"held on, the stick closes in on the key", {'d', DOWN}, {}, 2, {0.19f, -0.19f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys left held by an earlier case would steer this one.
        window->getInput().clearHeld();
        for (int code : c.keys)
            key(code, true);
        // The stick's z is pitch and its y is yaw, so the start's second number goes into z.
        aircraft().joystick = {c.start.x, 0.0f, c.start.y};
        for (int i = 0; i < c.frames; ++i)
            camera->update();
        EXPECT_NEAR(aircraft().joystick.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(aircraft().joystick.z, c.expected.y, 1e-5f);
        EXPECT_EQ(aircraft().joystick.y, 0.0f) << "no yaw from the keys";
        EXPECT_EQ(aircraft().throttle, 0.7f);
        for (int code : c.keys)
            key(code, false);
    }
}

// A frame is ten steps of 1/600 s. The comparison is exact, so a single step of 1/60 s would fail:
// it integrates differently.
TEST_F(FlyingCameraTest, EachFrameFliesASixtiethOfASecond) {
    // A copy taken before the camera's update, so both start from the same state.
    auto alone = phi::Airplane(aircraft());
    for (int i = 0; i < 10; ++i)
        alone.update(1.0f / 600.0f);
    camera->update();
    EXPECT_EQ(aircraft().position, alone.position);
    EXPECT_EQ(aircraft().velocity, alone.velocity);
    EXPECT_NEAR(camera->getTarget().x, alone.position.x / 4.0f, 1e-3f) << "shown at a quarter of its position";
}

// The aircraft's height of 80 is 20 world units, under the surface at 25, so it is lifted by 128
// to 208, which is 52 world units. The velocity loses its vertical part and is scaled to 75: (30,
// -20, 40) becomes (30, 0, 40), of length 50, and then (45, 0, 60). With no horizontal part left,
// the nose gives the direction.
TEST_F(FlyingCameraTest, AnAircraftUnderTheSurfaceIsLiftedIntoLevelFlight) {
    const glm::quat quarterTurn = glm::angleAxis(std::numbers::pi_v<float> / 2.0f, glm::vec3(0, 1, 0));
    const struct {
        const char* what;
        glm::vec3 velocity;
        glm::quat orientation;
        glm::vec3 expected;
    } cases[] = {
        {"keeps its compass direction", {30, -20, 40}, {1, 0, 0, 0}, {45, 0, 60}},
        {"falling straight down keeps the nose's heading", {0, -50, 0}, quarterTurn, {0, 0, -75}},
        {"standing still keeps the nose's heading", {0, 0, 0}, {1, 0, 0, 0}, {75, 0, 0}},
    };
    // Pausing stops the flight but not the rescue, so the values below are not disturbed by
    // physics.
    camera->paused = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        aircraft().position = {400, 80, 400};
        aircraft().velocity = c.velocity;
        aircraft().orientation = c.orientation;
        aircraft().angularVelocity = {0.1f, 0.2f, 0.3f};
        surface.total = [](glm::vec2) { return 25.0f; }; // above the aircraft's 20 world units
        camera->update();
        expectNear(aircraft().position, {400, 208, 400}, 1e-3f, "lifted 128");
        expectNear(aircraft().velocity, c.expected, 1e-3f, "level at 75");
        EXPECT_EQ(aircraft().angularVelocity, glm::vec3(0.0f));
        EXPECT_EQ(aircraft().orientation, c.orientation);
        // The view jumps to 4 units behind the new course; an offset kept from before the rescue
        // could point anywhere.
        expectNear(camera->getBackOffset(), -4.0f * glm::normalize(c.expected), 1e-4f, "straight behind");
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(std::isfinite(camera->getEyePosition()[axis]));

        // A second frame over low ground shows that the lift happens once and is not repeated.
        surface.total = [](glm::vec2) { return 0.0f; };
        camera->update();
        expectNear(aircraft().position, {400, 208, 400}, 1e-3f, "above the surface again: left alone");
    }
}

TEST_F(FlyingCameraTest, TheEyeStaysAWorldUnitAboveTheSurface) {
    camera->paused = true;
    // The 1100 pixels ask for 110 degrees of pitch, which stops at the limit of 60.
    drag({{100, 100}, {100, -1000}}); // the view turned fully down under the aircraft
    // With the surface far away, this frame gives the eye's height when nothing holds it up.
    surface.total = [](glm::vec2) { return -1000.0f; };
    camera->update();
    const glm::vec3 freeEye = camera->getEyePosition();
    const float target = camera->getTarget().y;
    // The free eye must hang more than 3 units below the aircraft, or the heights tried below
    // would not reach it and the loop would prove nothing.
    ASSERT_LT(freeEye.y, target - 3.0f);

    // At 100 below, the eye is left free; at 3 and less, it is pushed up to land + 1. The land
    // stays under the aircraft throughout, so the rescue does not come into play.
    for (float below : {100.0f, 3.0f, 2.0f, 0.5f}) {
        const float land = target - below;
        surface.total = [land](glm::vec2) { return land; };
        camera->update();
        EXPECT_NEAR(camera->getEyePosition().y, std::max(freeEye.y, land + 1.0f), 1e-4f) << below;
        // The floor raises the eye straight up and does not pull it along the view.
        EXPECT_EQ(camera->getEyePosition().x, freeEye.x);
    }
}

// A pixel is worth 0.1 degree and each drag counts from the last one, not from the press. So 50
// pixels up give 5, and 1050 more would give 110 but stop at 60. The 1000 down then count from 60,
// not 110, and end at -40. Yaw has no limit and does not wrap: 5000 pixels left give 500 degrees.
TEST_F(FlyingCameraTest, VerticalDragsStopAtTheirLimitsAndHorizontalOnesTurnOn) {
    const struct {
        glm::ivec2 to;
        float pitch, yaw;
    } steps[] = {
        {{100, 50}, 5.0f, 0.0f},    {{100, -1000}, 60.0f, 0.0f}, {{100, 0}, -40.0f, 0.0f},
        {{100, 2000}, -80.0f, 0.0f}, {{-4900, 2000}, -80.0f, 500.0f}, {{5100, 2000}, -80.0f, -500.0f},
    };
    mouse('m', {100, 100});
    mouse('d', {100, 100});
    for (const auto& s : steps) {
        EXPECT_TRUE(mouse('g', s.to)) << "drags are the flying camera's";
        EXPECT_FLOAT_EQ(camera->getPitchOffset(), s.pitch);
        EXPECT_FLOAT_EQ(camera->getYawOffset(), s.yaw);
    }
    mouse('u', {5100, 2000});
    EXPECT_FALSE(mouse('m', {0, 0})) << "moves go on to others";
}

TEST_F(FlyingCameraTest, TheWheelIsTakenAndChangesNothing) {
    // Paused, so nothing but the wheel could move the eye between the two readings.
    camera->paused = true;
    camera->update();
    const glm::vec3 eye = camera->getEyePosition();
    EXPECT_TRUE(mouse('w', {10, 10}));
    camera->update();
    EXPECT_EQ(camera->getEyePosition(), eye);
    EXPECT_EQ(camera->getPitchOffset(), 0.0f);
}

TEST_F(FlyingCameraTest, PausedTheAircraftHangsWhileTheViewFollowsAndTurns) {
    camera->paused = true;
    const glm::vec3 position = aircraft().position;
    const glm::vec3 velocity = aircraft().velocity;
    window->getInput().clearHeld();
    key('w', true);
    for (int i = 0; i < 3; ++i)
        camera->update();
    key('w', false);
    EXPECT_EQ(aircraft().position, position);
    EXPECT_EQ(aircraft().velocity, velocity);
    EXPECT_EQ(aircraft().joystick, glm::vec3(0.0f)) << "no stick while paused";

    // The aircraft is moved by hand here. 40 of its units are 10 world units, and the view's
    // target has to follow even though the flight is paused.
    aircraft().position += glm::vec3(40, 0, 0);
    camera->update();
    expectNear(camera->getTarget(), (position + glm::vec3(40, 0, 0)) / 4.0f, 1e-3f, "the view follows");
    const glm::vec3 eye = camera->getEyePosition();
    drag({{100, 100}, {0, 100}});
    camera->update();
    EXPECT_GT(glm::length(camera->getEyePosition() - eye), 1.0f) << "and turns";
    // A drag swings the eye around the aircraft, so the distance between them must not change.
    EXPECT_NEAR(glm::length(camera->getEyePosition() - camera->getTarget()), glm::length(eye - camera->getTarget()),
                1e-3f);
}

// The lowest allowed height is 50 + 16 = 66 world units, or 264 in the aircraft's units, four to
// each world unit. Heights of 20 and 66 both end there, while 100 lies above it and becomes 400; x
// and z are multiplied by 4 only.
TEST_F(FlyingCameraTest, PlaceAtKeepsSixteenUnitsAboveTheSurface) {
    surface.total = [](glm::vec2) { return 50.0f; };
    const struct {
        glm::vec3 point, expected;
    } cases[] = {
        {{10, 20, 30}, {40, 264, 120}},
        {{10, 66, 30}, {40, 264, 120}},
        {{10, 100, 30}, {40, 400, 120}},
    };
    for (const auto& c : cases) {
        camera->placeAt(c.point);
        EXPECT_EQ(aircraft().position, c.expected);
    }
}

// The heading for an angle a is (-cos a, 0, sin a), so 0 points along -x and a quarter turn along
// +z.
TEST_F(FlyingCameraTest, SetHeadingTurnsTheAircraftAndStartsTheViewFarBehind) {
    const float pi = std::numbers::pi_v<float>;
    const struct {
        float angle, speed;
        glm::vec3 velocity;
    } cases[] = {
        {0.0f, 50.0f, {-50, 0, 0}},
        {pi / 2.0f, 50.0f, {0, 0, 50}},
        {pi, 20.0f, {20, 0, 0}},
    };
    for (const auto& c : cases) {
        // The velocity starts out straight up: its full length is kept as speed and turned level,
        // the old direction being dropped.
        aircraft().velocity = glm::vec3(0, c.speed, 0);
        camera->setHeading(c.angle);
        expectNear(aircraft().velocity, c.velocity, 1e-4f);
        // The nose (body x) points along the new velocity.
        expectNear(aircraft().orientation * glm::vec3(1, 0, 0), glm::normalize(c.velocity), 1e-5f, "nose");
        // The view starts 32 units behind, eight times the 4 units used after a rescue.
        expectNear(camera->getBackOffset(), -32.0f * glm::normalize(c.velocity), 1e-4f, "offset");
    }
    // Without speed there is nothing to be behind: the offset stays.
    const glm::vec3 offset = camera->getBackOffset();
    aircraft().velocity = glm::vec3(0.0f);
    camera->setHeading(1.0f);
    EXPECT_EQ(camera->getBackOffset(), offset);
    // The nose turns even without speed, so the heading is not lost for a resting aircraft.
    expectNear(aircraft().orientation * glm::vec3(1, 0, 0), {-std::cos(1.0f), 0, std::sin(1.0f)}, 1e-5f, "turned");
}

TEST_F(FlyingCameraTest, AStillAircraftKeepsTheViewWhereItWas) {
    camera->update();
    const glm::vec3 offset = camera->getBackOffset();
    // With gravity off, no engines and no airflow over the wings, nothing can set the aircraft
    // moving during the next update.
    aircraft().velocity = glm::vec3(0.0f);
    aircraft().angularVelocity = glm::vec3(0.0f);
    aircraft().applyGravity = false;
    aircraft().engines.clear();
    camera->update();
    // If the aircraft had picked up any speed, an unchanged offset would say nothing about the
    // resting case.
    ASSERT_EQ(aircraft().velocity, glm::vec3(0.0f));
    EXPECT_EQ(camera->getBackOffset(), offset);
    // Normalising a zero velocity would give NaN, which would spread into the eye and the view
    // direction.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(camera->getEyePosition()[axis]));
        EXPECT_TRUE(std::isfinite(camera->getViewDirection()[axis]));
    }
}

TEST_F(FlyingCameraTest, ViewRaysAndRenderOriginAreTheViewsOwn) {
    camera->paused = true;
    // 800 pixels down turn the pitch to its lower limit of -80 degrees, which brings the surface
    // under the middle of the screen.
    drag({{100, 100}, {100, 900}}); // looking down from above
    camera->update();
    const glm::vec3 eye = camera->getEyePosition();
    const glm::vec3 view = camera->getViewDirection();
    expectNear(view, glm::normalize(camera->getTarget() - eye), 1e-6f, "target minus eye");
    EXPECT_NE(view, glm::vec3(1, 0, 0));
    expectNear(camera->getCinderCamera().getViewDirection(), view, 1e-5f, "the drawn view");

    const glm::ivec3 origin = camera->getCameraOffset();
    // The origin is the eye cut to whole units, towards zero. Drawing relative to it keeps
    // coordinates near the eye small, where floats are finer.
    EXPECT_EQ(origin, glm::ivec3(int(eye.x), int(eye.y), int(eye.z)));
    expectNear(camera->getCinderCamera().getEyePoint() + glm::vec3(origin), eye, 1e-3f, "drawn from the origin");

    const Kit::Ray ray = camera->generateRay({0.5f, 0.5f});
    expectNear(ray.getOrigin(), eye, 1e-3f, "rays start at the eye in world units");
    expectNear(glm::normalize(ray.getDirection()), view, 1e-4f);

    // A point along an off-centre ray is drawn where that ray was cast.
    const Kit::Ray corner = camera->generateRay({0.9f, 0.8f});
    const Kit::Camera& drawn = camera->getCinderCamera();
    // The ray is in world units while the drawn camera works relative to the origin, so the origin
    // is taken off before projecting.
    const glm::vec4 clip = drawn.getProjectionMatrix() * drawn.getViewMatrix() *
                           glm::vec4(corner.calcPosition(10.0f) - glm::vec3(origin), 1.0f);
    // Screen fractions 0..1 map to -1..1 after the division by w: 2 * 0.9 - 1 = 0.8 and 2 * 0.8 -
    // 1 = 0.6. The screen's y therefore counts upwards here.
    EXPECT_NEAR(clip.x / clip.w, 0.8f, 1e-3f);
    EXPECT_NEAR(clip.y / clip.w, 0.6f, 1e-3f);

    const glm::vec3 land = camera->landPosition({0.5f, 0.5f});
    // The surface lies at 0 in this test, so the point found must lie there too.
    EXPECT_NEAR(land.y, 0.0f, 1e-2f);
    expectNear(glm::normalize(land - eye), view, 1e-3f, "the land under the screen's middle");
}

TEST_F(FlyingCameraTest, ShowsItsAircraftAsTheEagleAndLetsGoOfEverythingWhenDropped) {
    // The fixture's own camera has an eagle as well; it goes first so that the counts below are
    // those of the two made here.
    camera.reset();
    ASSERT_TRUE(extras.getExtras().empty());
    auto first = std::make_unique<Controls::FlyingCamera>(*window, surface, extras, glm::ivec2(256));
    auto second = std::make_unique<Controls::FlyingCamera>(*window, surface, extras, glm::ivec2(256));
    ASSERT_EQ(extras.getExtras().size(), 2u);
    const std::int64_t eagleId = first->getEagleExtraId();
    ASSERT_NE(eagleId, second->getEagleExtraId());
    const Display::Extras::Extra* eagle = extras.getExtra(eagleId);
    ASSERT_NE(eagle, nullptr);
    EXPECT_EQ(eagle->model, &extras.getModel("eagle"));
    const std::string name = first->getListenerName();
    ASSERT_EQ(name.rfind("free_camera_", 0), 0u);
    // "free_camera_" is 12 characters long, so the rest is the number, and cameras made one after
    // the other get consecutive ones.
    EXPECT_EQ(second->getListenerName(), "free_camera_" + std::to_string(std::stoi(name.substr(12)) + 1));

    // Whatever was written in between, every frame puts the eagle back on the aircraft.
    extras.getExtra(eagleId)->colourMix = 1.0f;
    extras.getExtra(eagleId)->scale = 3.0f;
    // The checks after this read through the pointer fetched earlier, so the update has to write
    // into the same extra and not swap in a new one.
    first->update();
    EXPECT_EQ(eagle->position, first->getTarget());
    EXPECT_EQ(eagle->rotation, first->getAircraft().orientation);
    EXPECT_EQ(eagle->scale, 0.25f);
    EXPECT_EQ(eagle->colourMix, 0.0f);
    EXPECT_TRUE(eagle->visible);

    // Dropping the camera removes its extra, so the eagle pointer must not be used from here on;
    // the check below goes by id.
    first.reset();
    EXPECT_EQ(extras.getExtras().count(eagleId), 0u);
    EXPECT_EQ(extras.getExtras().size(), 1u);
    // An eagle taken away under the camera's feet: the camera flies on and lets go cleanly.
    extras.removeExtra(second->getEagleExtraId());
    // The missing extra is reported as a failed assertion, yet the update runs to its end and the
    // later reset does not trip over it.
    second->update();
    EXPECT_TRUE(reportedAssert("could not find extra"));
    second.reset();
    EXPECT_TRUE(extras.getExtras().empty());
    // Both cameras are gone by now. The same press and drag that a living camera takes must go
    // through unhandled, which shows that the listeners went with them.
    mouse('m', {100, 100});
    mouse('d', {100, 100});
    EXPECT_FALSE(mouse('g', {100, 0})) << "no listener left behind";
    EXPECT_FALSE(mouse('w', {100, 0}));
    mouse('u', {100, 0});
}

} // namespace

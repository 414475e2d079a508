// The camera component switching the play mode's camera between its modes,
// over a real window, display manager and height cache (needs an X display:
// xvfb-run).
#include "Controls/CameraHarness.h"
#include "Controls/Flight/Airplane.h"
#include "Controls/FlyingCamera.h"
#include "Controls/MotionCamera.h"
#include "Controls/TerrainCamera.h"
#include "Display/DisplaySupport.h"
#include "Display/Extras/Model.h"
#include "Display/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Util/Assert.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

using Games::Components::Camera::CameraMode;
using Games::Components::Camera::Component;
using CameraHarness::oneFrame;

// The tests count on this size: the default view is checked against the middle of the land, {128,
// 0, 128}, and the flight's start against its edge at x = 256.
constexpr glm::ivec2 cells{256, 256};

// Looks for the text anywhere inside each recorded assert message, so a test can quote the telling
// words and leave the rest of the message out.
bool reported(const std::string& text) {
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& entry) { return entry.find(text) != std::string::npos; });
}

// Builds the component over a real window, world, height cache and display, all reached through
// the registry. The tests act through its methods or the window's key events, then compare its
// camera with the one the display holds.
class CameraComponentTest : public CameraHarness::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Without a window nothing below is built and the pointers stay null, which the resets in
        // TearDown accept.
        if (!window)
            return;
        world = std::make_unique<DisplaySupport::DisplayWorld>(cells, 1);
        cache = std::make_unique<Display::HeightCache>(world->fetch().getId(), world->fetch().getId(), cells, 1,
                                                       false);
        display = std::make_unique<Display::Manager>(*world->world, *cache, size(), *world->config);
        registry.add(world->world.get());
        registry.add(display.get());
        registry.add(window.get());
        // Made last: the registry is all the component is given, so the world, display and window
        // have to be in it by now.
        component = std::make_unique<Component>(registry);
    }
    void TearDown() override {
        // The reverse of the order of building. The component goes while the display and world it
        // works on still stand, and the display goes before the cache and world it was constructed
        // with.
        component.reset();
        display.reset();
        cache.reset();
        world.reset();
    }

    // Null while another kind of camera is current, so this serves as a type check too. Ask again
    // after a reset or a change of mode, since the component may have replaced the camera.
    Controls::TerrainCamera* terrain() const { return dynamic_cast<Controls::TerrainCamera*>(component->getCamera()); }

    Controls::FlyingCamera* flying() const { return dynamic_cast<Controls::FlyingCamera*>(component->getCamera()); }

    std::unique_ptr<DisplaySupport::DisplayWorld> world;
    std::unique_ptr<Display::HeightCache> cache;
    std::unique_ptr<Display::Manager> display;
    Util::ObjectRegistry registry;
    std::unique_ptr<Component> component;
};

TEST_F(CameraComponentTest, StartsOnATerrainCameraAtTheDefaultViewHandedToTheDisplay) {
    ASSERT_NE(terrain(), nullptr);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain);
    // The display draws through the camera it was handed, so after a switch both have to name the
    // same object.
    EXPECT_EQ(display->getCamera(), component->getCamera());
    EXPECT_TRUE(terrain()->useCameraOffset);
    // Direction 1 is a yaw of an eighth turn, pi / 4, the same value the reset test expects.
    const auto expected = Controls::TerrainCameraSettings::facing(1, false, {128, 0, 128}, 256.0f);
    EXPECT_NEAR(glm::length(terrain()->getEyePosition() - expected.eyePosition), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(terrain()->getYaw(), expected.yaw);
    // SetUp adds no such object, so finding one shows that the component entered itself in the
    // registry under this interface.
    auto* modes = registry.find<Games::Components::GameUI::CameraModeSwitch>();
    ASSERT_NE(modes, nullptr) << "the HUD's view buttons find the component";
    EXPECT_EQ(modes->getCameraMode(), 0);
}

// The two modes differ in the Escape handler and not in the camera, so the pointers are compared
// and not just the settings.
TEST_F(CameraComponentTest, TerrainAndCinematicKeepTheSameTerrainCamera) {
    Controls::Camera* first = component->getCamera();
    // Other parts may listen to Escape as well, so the handlers are counted before the switch and
    // the later checks are relative to that.
    const auto escapes = window->getInput().escape.connectionIds().size();
    component->setCameraMode(CameraMode::Terrain);
    EXPECT_EQ(component->getCamera(), first);
    component->setCameraMode(CameraMode::Cinematic);
    EXPECT_EQ(component->getCamera(), first);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Cinematic);
    EXPECT_EQ(window->getInput().escape.connectionIds().size(), escapes + 1);

    // The handler that Cinematic connected leads back to Terrain. It has to disconnect itself on
    // the way, or each visit to the mode would leave one more behind.
    keyDown(Kit::Key::ESCAPE);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain);
    EXPECT_EQ(component->getCamera(), first);
    EXPECT_EQ(window->getInput().escape.connectionIds().size(), escapes) << "the handler leaves with the mode";
}

TEST_F(CameraComponentTest, ResetMakesANewTerrainCameraAndPassesItsSignalsOn) {
    int pans = 0;
    Util::Listener listener;
    // Connected to the component before the reset, not to the camera. A pan counted afterwards
    // therefore came from the new camera through the component's own signal.
    component->pannedRight.connect(listener, [&](const bool&) { ++pans; });
    // Direction 5 in place of the default 1, so a yaw of pi / 4 further down can come from the
    // reset alone.
    terrain()->face(5, {30, 0, 30}, 50.0f, 80.0f);
    press({'r'});
    ASSERT_NE(terrain(), nullptr);
    EXPECT_EQ(display->getCamera(), component->getCamera());
    EXPECT_FLOAT_EQ(terrain()->getYaw(), float(M_PI / 4.0)) << "back at the default view";
    keyDown('d');
    // The key is held for a single update, so the count is exactly one. Two would mean that the
    // camera's signal is passed on twice.
    component->update(oneFrame());
    keyUp('d');
    EXPECT_EQ(pans, 1);
}

// For the terrain camera the expected values fit 1 - 1.75 * pitch, held at 0: a pitch of 0.2 gives
// 0.65, 0.4 gives 0.3, and 0.7 would give -0.225 and so becomes 0.
TEST_F(CameraComponentTest, SolidColourMixFollowsThePitchOnTheTerrainCamera) {
    const struct {
        CameraMode mode;
        float pitch;
        float mix;
    } cases[] = {
        {CameraMode::Terrain, 0.2f, 0.65f},
        {CameraMode::Terrain, 0.7f, 0.0f},
        {CameraMode::Cinematic, 0.4f, 0.3f},
        {CameraMode::Flying, 0.0f, 1.0f},
        {CameraMode::Terrain, 0.0f, 1.0f},
    };
    // The cases share one component, so their order matters. Flying follows a mix of 0.3 and has
    // to bring it to 1 itself, and the last case leaves 1 for the motion check below.
    for (const auto& c : cases) {
        component->setCameraMode(c.mode);
        // No terrain camera exists while flying, so that case's pitch is not applied and the mix
        // of 1 comes from the mode.
        if (auto* camera = terrain())
            camera->applySettings({camera->getEyePosition(), c.pitch, 0.0f, 0.025f, 65536.0f});
        component->update(oneFrame());
        EXPECT_NEAR(display->solidColourMix, c.mix, 1e-5f) << int(c.mode) << " at " << c.pitch;
    }
    // Five seconds between the points keep the flight going past the single update below. A pitch
    // of 0.1 would give 0.825 if the mix followed it, so a mix still at 1 shows that it does not.
    component->setViewPoints({{{{0, 50, 0}, 0.1f, 0, 0.025f, 65536}, {}},
                              {{{9, 50, 9}, 0.1f, 0, 0.025f, 65536}, Util::Time::fromSeconds(5)}});
    component->motionCameraStart(true);
    component->update(oneFrame());
    EXPECT_EQ(component->getCameraMode(), CameraMode::Motion);
    EXPECT_NEAR(display->solidColourMix, 1.0f, 1e-5f) << "the motion camera leaves it as it was";
}

TEST_F(CameraComponentTest, FlightStartsAboveTheTerrainEyeAndComesBackLookingAtIt) {
    // An x of 300 lies beyond the land's edge at 256, and a height of 80 is well above the 16 at
    // which the flight starts, so both changes show in the position below.
    terrain()->applySettings({{300, 80, 40}, 0.5f, 1.0f, 0.025f, 65536.0f});
    component->setCameraMode(CameraMode::Flying);
    ASSERT_NE(flying(), nullptr);
    const auto& aircraft = flying()->getAircraft();
    // The aircraft's position is in flight units, so it is divided back to world units before
    // comparing.
    EXPECT_EQ(aircraft.position / Controls::FlyingCamera::flightUnitsPerWorldUnit, glm::vec3(256, 16, 40))
        << "clamped into the world, 16 above the land";
    // Heading along the terrain camera's yaw less a quarter turn.
    const float turn = 1.0f - float(M_PI / 2.0) + float(M_PI);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its size is what counts. The turn is about the y axis: 1 - pi / 2 + pi, about 2.57 radians.
    EXPECT_NEAR(std::abs(glm::dot(aircraft.orientation, glm::quat(std::cos(turn / 2), 0, std::sin(turn / 2), 0))),
                1.0f, 1e-5f);
    EXPECT_EQ(display->getCamera(), component->getCamera());
    // The id is copied because the flying camera is gone by the time the eagle's removal is
    // checked.
    const std::int64_t eagle = flying()->getEagleExtraId();
    ASSERT_EQ(display->extras.getExtras().count(eagle), 1u) << "the aircraft is shown by the display";
    EXPECT_EQ(display->extras.getExtras().at(eagle).model->name, "eagle");
    // Disabling the component's camera has to reach the aircraft too, which would otherwise fly on
    // while the player cannot steer it.
    component->setCameraEnabled(false);
    EXPECT_TRUE(flying()->paused);
    EXPECT_FALSE(component->getCamera()->enabled);
    component->update(oneFrame());

    // Taken after the last update and before the switch replaces the camera, as the terrain view
    // is worked out from this very point.
    const glm::vec3 flyingEye = component->getCamera()->getEyePosition();
    component->setCameraMode(CameraMode::Terrain);
    ASSERT_NE(terrain(), nullptr);
    // The terrain camera turns to where the flying eye was. The land here is at height 0, so the
    // eye's y is also its height above the land, which serves as the viewing distance.
    const auto expected = Controls::TerrainCameraSettings::facing(1, false, flyingEye, flyingEye.y);
    EXPECT_NEAR(glm::length(terrain()->getSettings().eyePosition - expected.eyePosition), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(terrain()->getYaw(), expected.yaw);
    EXPECT_EQ(display->extras.getExtras().count(eagle), 0u) << "the eagle lands with the flight";
}

TEST_F(CameraComponentTest, MotionPlaysTheViewPointsAndHandsBackToTheTerrain) {
    const Controls::TerrainCameraSettings last({40, 60, 20}, 0.6f, 0.3f, 0.025f, 65536.0f);
    // Both durations are left at zero, so the flight has nothing to play and its first update
    // already ends it.
    component->setViewPoints({{{{10, 50, 10}, 0.5f, 0.0f, 0.025f, 65536.0f}, {}}, {last, {}}});
    component->motionCameraStart(true);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Motion);
    ASSERT_NE(dynamic_cast<Controls::MotionCamera*>(component->getCamera()), nullptr);
    EXPECT_EQ(display->getCamera(), component->getCamera());
    component->update(oneFrame());
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain) << "a flight of no time is over at once";
    ASSERT_NE(terrain(), nullptr);
    EXPECT_EQ(display->getCamera(), component->getCamera());
    // Compared exactly: the new terrain camera takes over the last view point's settings as they
    // are, not a position interpolated close to them.
    EXPECT_EQ(terrain()->getSettings(), last);
}

TEST_F(CameraComponentTest, TooFewViewPointsLeaveThePlayerOnTheTerrainCamera) {
    component->setViewPoints({{}});
    // The window is opened first because a flight that does start hides it. Still being open at
    // the end shows that the start was turned down before anything changed.
    press({Kit::Key::LALT, 'c'});
    ASSERT_TRUE(component->isMotionWindowVisible());
    Controls::Camera* first = component->getCamera();
    // A refused start must not leave an Escape handler behind, as there would be no flight for it
    // to end.
    const auto escapes = window->getInput().escape.connectionIds().size();
    component->motionCameraStart(true);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain);
    EXPECT_EQ(component->getCamera(), first);
    EXPECT_EQ(display->getCamera(), first);
    EXPECT_EQ(window->getInput().escape.connectionIds().size(), escapes);
    EXPECT_TRUE(component->isMotionWindowVisible()) << "the view points stay in front of the player";
}

// Either Alt key will do, but a further modifier such as Shift stops the toggle, and so does a
// missing Alt.
TEST_F(CameraComponentTest, MotionWindowToggleNeedsExactlyLeftAltAndC) {
    const struct {
        std::vector<int> keys;
        bool toggles;
    } cases[] = {
        {{Kit::Key::LALT, 'c'}, true},
        {{Kit::Key::RALT, 'c'}, true},
        {{Kit::Key::LALT, Kit::Key::LSHIFT, 'c'}, false},
        {{'c'}, false},
    };
    for (const auto& c : cases) {
        // The window's state carries over from case to case: the first shows it, the second hides
        // it, and the last two leave it hidden. Each case is therefore compared with the state
        // just before it.
        const bool before = component->isMotionWindowVisible();
        for (int key : c.keys)
            keyDown(key);
        // Released in reverse, so the modifiers are down for as long as the letter is.
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key)
            keyUp(*key);
        EXPECT_EQ(component->isMotionWindowVisible() != before, c.toggles) << c.keys.size() << " keys";
    }
}

TEST_F(CameraComponentTest, ViewPointFromTheTerrainCameraTakesTenSeconds) {
    terrain()->applySettings({{1, 2, 3}, 0.25f, 0.5f, 0.025f, 65536.0f});
    // Index 1 works without a call to setViewPoints, since the component starts out with two
    // points.
    component->setViewPointFromCamera(1);
    EXPECT_EQ(component->getViewPoints()[1].settings, terrain()->getSettings());
    EXPECT_EQ(component->getViewPoints()[1].duration.seconds(), 10.0);
    // One past the end: the call is reported, and the list must not grow to make room.
    component->setViewPointFromCamera(2);
    EXPECT_TRUE(reported("index out of bounds"));
    EXPECT_EQ(component->getViewPoints().size(), 2u);
}

// The distance of 80 is split by the pitch of 60 degrees: 80 * cos 60 = 40 along z puts the eye at
// z = 100, and 80 * sin 60 gives a height of about 69.3. A yaw of 0 leaves x at 100.
TEST_F(CameraComponentTest, CameraPositionFacesThePointFromTheSouth) {
    component->setCameraMode(CameraMode::Cinematic);
    component->setCameraPosition({100, 60}, 80.0f);
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain);
    EXPECT_FLOAT_EQ(terrain()->getPitch(), float(60.0 * M_PI / 180.0));
    EXPECT_EQ(terrain()->getYaw(), 0.0f);
    const glm::vec3 eye = terrain()->getEyePosition();
    EXPECT_NEAR(eye.x, 100.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 60.0f + 40.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 80.0f * std::sin(float(M_PI / 3.0)), 1e-3f);
}

TEST_F(CameraComponentTest, UnsupportedModeKeepsTheCamera) {
    Controls::Camera* first = component->getCamera();
    component->setCameraMode(CameraMode(2));
    EXPECT_TRUE(reported("unsupported camera mode"));
    EXPECT_EQ(component->getCamera(), first);
    // The mode reads as the requested number even though the camera was not changed, so the mode
    // alone does not tell which camera is current.
    EXPECT_EQ(int(component->getCameraMode()), 2);
}

// The component's tree drawn in a developer-window frame of its own, and the
// mouse moved and pressed on the motion window's buttons.
class MotionWindowTest : public CameraComponentTest {
protected:
    // The base fixture comes first, because the window it makes decides whether there is anything
    // to draw.
    void SetUp() override {
        CameraComponentTest::SetUp();
        // Taller than the kit window, so that the whole motion window fits.
        if (window)
            context = std::make_unique<TestContext>(screen, std::vector<float>{13.0f}, true);
    }
    void TearDown() override {
        // frame() leaves the next frame open behind it, so that one is closed before the context
        // goes away.
        if (context)
            (*context)->render();
        context.reset();
        CameraComponentTest::TearDown();
    }

    // Draws into the frame already open, closes it and opens the next. Input set between calls
    // therefore shows its effect a frame later. The component is drawn but not updated, so a
    // flight stands still here.
    void frame() {
        component->drawTree(screen, oneFrame());
        (*context)->render();
        (*context)->newFrame();
    }
    void frames(int count) {
        for (int n = 0; n < count; ++n)
            frame();
    }
    // Null until the window has been drawn once, so a test draws a frame before it uses the
    // position or size.
    ImGuiWindow* motionWindow() const { return ImGui::FindWindowByName("Motion GUI"); }
    // Drawn in the last frame.
    bool shown() const { return motionWindow() && motionWindow()->WasActive; }

    // The button's id as the window's drawing makes it: a view point's
    // fields sit in the scope of its index, a number field's step buttons in
    // the scope of the field.
    ImGuiID buttonId(const char* label, int point = -1, const char* field = nullptr) const {
        ImGuiWindow* found = motionWindow();
        // Dear ImGui seeds each id with the scope around it, so the hashes are chained from the
        // outside in. For the "+" of point 1 that is the window, the index 1, "Duration Seconds",
        // then "+". A changed label or scope in the drawing has to be followed here.
        ImGuiID scope = point < 0 ? found->ID : ImHashData(&point, sizeof(point), found->ID);
        if (field)
            scope = ImHashStr(field, 0, scope);
        return ImHashStr(label, 0, scope);
    }

    // Moves the mouse down the window until the button is under it: the left
    // column, or the column of the number fields' "+".
    bool hover(ImGuiID id, bool stepColumn = false) {
        const ImGuiWindow* found = motionWindow();
        const ImGuiStyle& style = ImGui::GetStyle();
        // The step buttons are squares as wide as a field is high: with a font of 13 and a padding
        // of 3, 13 + 2 * 3 = 19 pixels. The "+" ends the field, so its middle lies half that width
        // in from the field's right end.
        const float frameHeight = ImGui::GetFontSize() + style.FramePadding.y * 2.0f;
        const float x = found->Pos.x + style.WindowPadding.x +
                        (stepColumn ? found->ItemWidthDefault - frameHeight / 2.0f : 8.0f);
        // Steps of 3 pixels are much smaller than a button's height, so the sweep cannot jump over
        // one.
        for (float y = found->Pos.y; y < found->Pos.y + found->Size.y; y += 3.0f) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            // It takes two frames: the first ends by finding the window under the new position,
            // the second draws the buttons with it and then hands the hovered id on as the
            // previous frame's.
            frames(2);
            if (GImGui->HoveredIdPreviousFrame == id)
                return true;
        }
        return false;
    }
    // Gives false when the sweep never meets the button, so the callers assert on it before they
    // look at the effect.
    bool click(const char* label, int point = -1, const char* field = nullptr) {
        if (!hover(buttonId(label, point, field), field != nullptr))
            return false;
        // Dear ImGui reads the button when its next frame opens.
        ImGui::GetIO().MouseDown[0] = true;
        // Press and release get two frames each: one at whose end the new state is read, and one
        // drawn with it.
        frames(2);
        ImGui::GetIO().MouseDown[0] = false;
        frames(2);
        return true;
    }

    // Serves both as the context's size and as the size given to drawTree, which have to agree for
    // the mouse positions to fit.
    static constexpr glm::ivec2 screen{800, 600};
    std::unique_ptr<TestContext> context;
};

TEST_F(MotionWindowTest, LeftAltAndCShowTheWindowOverTheFrameAndHideItAgain) {
    frame();
    EXPECT_FALSE(shown()) << "hidden at the start";
    press({Kit::Key::LALT, 'c'});
    frame();
    EXPECT_TRUE(shown());
    press({Kit::Key::LALT, 'c'});
    frame();
    EXPECT_FALSE(shown());
}

TEST_F(MotionWindowTest, ItsButtonsSetAPointStartTheFlightAndLeaveIt) {
    press({Kit::Key::LALT, 'c'});
    frame();
    // The sweep reads the window's position and size, so the window is drawn before the first
    // click.
    frame();
    const Controls::TerrainCameraSettings view({20, 70, 30}, 0.4f, 0.9f, 0.025f, 65536.0f);
    terrain()->applySettings(view);
    ASSERT_TRUE(click("Set from Current", 1));
    EXPECT_EQ(component->getViewPoints()[1].settings, view);
    EXPECT_EQ(component->getViewPoints()[1].duration.seconds(), 10.0);
    EXPECT_EQ(component->getViewPoints()[0].settings, Controls::TerrainCameraSettings()) << "only its own block";
    // The duration was set to 10 seconds by the click before, so one step makes it 11.
    ASSERT_TRUE(click("+", 1, "Duration Seconds"));
    EXPECT_EQ(component->getViewPoints()[1].duration.seconds(), 11.0) << "a step of a second";

    // Counted just before the start, so that exactly one further handler belongs to the flight and
    // the Exit button has to remove it again.
    const auto escapes = window->getInput().escape.connectionIds().size();
    ASSERT_TRUE(click("Start"));
    EXPECT_EQ(component->getCameraMode(), CameraMode::Motion);
    EXPECT_EQ(display->getCamera(), component->getCamera());
    EXPECT_FALSE(component->isMotionWindowVisible()) << "out of the flight's way";
    EXPECT_EQ(window->getInput().escape.connectionIds().size(), escapes + 1);

    // While the camera is not a terrain camera a block's button changes nothing.
    press({Kit::Key::LALT, 'c'});
    // Starting the flight hid the window, so it was toggled back and is drawn here for the next
    // click.
    frame();
    ASSERT_TRUE(click("Set from Current", 0));
    EXPECT_EQ(component->getViewPoints()[0].settings, Controls::TerrainCameraSettings());

    ASSERT_TRUE(click("Exit"));
    EXPECT_EQ(component->getCameraMode(), CameraMode::Terrain);
    ASSERT_NE(terrain(), nullptr);
    EXPECT_EQ(window->getInput().escape.connectionIds().size(), escapes);
}

} // namespace

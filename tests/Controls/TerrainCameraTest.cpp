// The terrain camera driven by the player's wheel, keys and mouse over land of
// a known shape.
#include "CameraHarness.h"
#include "Controls/CameraTuning.h"
#include "Controls/TerrainCamera.h"
#include "Simulation/Objects/RayCastRequest.h"
#include "Util/Services/Service.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using CameraHarness::oneFrame;
// An eighth of a full turn, the angle that one press of an orbit key adds to the yaw or takes from
// it.
constexpr float quarterPi = float(M_PI / 4.0);

// Sets a camera over land of 256 units a side, flat at height 5. The camera gets the land by
// pointer, so a test can change land.shape after set-up. The zoomed signals of the camera built in
// SetUp land in zooms; a camera that a test builds itself is not connected to it.
class TerrainCameraTest : public CameraHarness::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!window)
            return;
        camera = std::make_unique<Controls::TerrainCamera>(*window, &land, glm::vec2(256.0f));
        camera->zoomed.connect(listener, [this](const float& value) { zooms.push_back(value); });
    }
    // Members are destroyed in reverse order, so without this the listener would go before the
    // camera it is connected to.
    void TearDown() override { camera.reset(); }

    // Looks straight down (as near as the settings go) from the height above
    // flat land at 5.
    void lookDownFrom(float height) {
        // 128 is the middle of the land. The pitch is given in degrees here, while getYaw answers
        // in radians.
        camera->face(0, {128.0f, 5.0f, 128.0f}, height, 89.9f);
        mouse(appWindow->getSignalMouseMove(), middle());
        // The zoom aims along the view of the last step.
        camera->step(oneFrame());
    }
    float heightAboveLand() const { return camera->getEyePosition().y - 5.0f; }

    CameraHarness::Land land{[](float, float) { return 5.0f; }};
    std::unique_ptr<Controls::TerrainCamera> camera;
    Util::Listener listener;
    std::vector<float> zooms;
};

TEST_F(TerrainCameraTest, WheelStepIsSpentInHalvingFactorsUntilWithinAThousandth) {
    lookDownFrom(200.0f);
    EXPECT_TRUE(wheel(middle(), 1.0f));
    // The height before the first step goes in first, so that heights[i + 1] / heights[i] is the
    // factor of step i.
    std::vector<float> heights{heightAboveLand()};
    for (int i = 0; i < 12; ++i) {
        camera->step(oneFrame());
        heights.push_back(heightAboveLand());
    }
    // One wheel unit starts at 1 - 1/8 and each step halves the distance to 1, down to 1 - 1/512 =
    // 0.998046875. The next would be 1 - 1/1024, about 0.99902, which is within 0.001 of 1. The
    // product of the seven is about 0.772, so a height of 200 shrinks to about 154.
    const std::vector<float> factors{0.875f, 0.9375f, 0.96875f, 0.984375f, 0.9921875f, 0.99609375f, 0.998046875f};
    ASSERT_EQ(zooms.size(), factors.size()) << "the eighth halving lands within 0.001 of 1 and stops";
    for (size_t i = 0; i < factors.size(); ++i) {
        EXPECT_FLOAT_EQ(zooms[i], factors[i] - 1.0f);
        EXPECT_NEAR(heights[i + 1] / heights[i], factors[i], 1e-4f) << "step " << i;
    }
    EXPECT_EQ(heights[8], heights.back()) << "no movement once the factor is spent";
}

TEST_F(TerrainCameraTest, AutomaticZoomInShrinksTheHeightByTheSpeedUntilBelowItsFloor) {
    lookDownFrom(100.0f);
    press({Kit::Key::LCTRL, 'z'});
    float previous = heightAboveLand();
    bool stopped = false;
    // From 100, each step multiplies by 0.975: after 72 steps the height is about 16.16, after 73
    // about 15.75. That is below the floor of 16, so the next step relaxes to -0.0125, half the
    // speed, and the zoom runs out well before 120 steps.
    for (int i = 0; i < 120; ++i) {
        const float before = heightAboveLand();
        // Cleared before each step, so that what zooms holds afterwards came from this step alone;
        // an empty list means that the zoom is over.
        zooms.clear();
        camera->step(oneFrame());
        ASSERT_LE(zooms.size(), 1u);
        if (zooms.empty())
            break;
        if (std::abs(zooms[0] + 0.025f) < 1e-6f) {
            EXPECT_FALSE(stopped) << "automatic zoom came back at step " << i;
            EXPECT_GE(before, 16.0f);
            EXPECT_NEAR(heightAboveLand() / previous, 0.975f, 1e-4f);
        } else if (!stopped) {
            stopped = true;
            EXPECT_LT(before, 16.0f);
            // The bound is 15.52. The first height below the floor is about 15.75 and passes,
            // while a second step at full speed would have brought it to about 15.36.
            EXPECT_GT(before, 16.0f * 0.97f) << "stops at the first step below the floor";
            EXPECT_NEAR(zooms[0], -0.0125f, 1e-6f) << "the last factor relaxes";
        }
        previous = heightAboveLand();
    }
    EXPECT_TRUE(stopped);
}

TEST_F(TerrainCameraTest, HeldZoomOutStopsAtTheGreatestHeight) {
    lookDownFrom(200.0f);
    camera->setMaxHeight(256.0f);
    keyDown('x');
    for (int i = 0; i < 40; ++i)
        camera->step(oneFrame());
    EXPECT_LE(heightAboveLand(), 256.0f);
    // Each held step multiplies by 1.025, so from 200 nine steps reach about 249.8 and a tenth
    // would pass 256. A height above 256 / 1.025, about 249.76, means that no further whole step
    // fits.
    EXPECT_GT(heightAboveLand(), 256.0f / 1.025f);
    keyUp('x');
    zooms.clear();
    for (int i = 0; i < 20; ++i)
        camera->step(oneFrame());
    EXPECT_LT(zooms.size(), 20u) << "releasing the key ends the held zoom";
}

TEST_F(TerrainCameraTest, SecondOrbitPressQueuesAndAThirdIsRefused) {
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
    camera->step(oneFrame());
    const glm::vec3 centre = camera->landPosition({0.5f, 0.5f});
    const float radius = glm::length(glm::vec2(camera->getEyePosition().x - centre.x,
                                               camera->getEyePosition().z - centre.z));
    int turns = 0;
    camera->rotatedRight.connect(listener, [&](const bool&) { ++turns; });
    // The loop variable hides the method of the same name, hence this->press. The three presses
    // come before any step, so the second has to wait behind the first and the third finds no
    // room.
    for (int press = 0; press < 3; ++press)
        this->press({'e'});
    EXPECT_EQ(turns, 2);
    // An orbit takes half a second, 30 steps at speed 1, so two in a row need 60 and 90 leave
    // room.
    for (int i = 0; i < 90; ++i)
        camera->step(oneFrame());
    EXPECT_FLOAT_EQ(camera->getYaw(), 2.0f * quarterPi);
    const glm::vec3 eye = camera->getEyePosition();
    EXPECT_NEAR(glm::length(glm::vec2(eye.x - centre.x, eye.z - centre.z)), radius, 0.05f)
        << "the eye circles the centre";

    this->press({'q'});
    for (int i = 0; i < 60; ++i)
        camera->step(oneFrame());
    EXPECT_FLOAT_EQ(camera->getYaw(), quarterPi) << "an orbit left after the right turns";
}

TEST_F(TerrainCameraTest, TurningKeysHeldWithAPanKeyDoNotPan) {
    // Ten steps are taken per case, so a yaw change of 0.2 is 0.02 a step and a pitch change of
    // 0.1 is 0.01. Turning right with control and d lowers the yaw, whereas an orbit to the right
    // raises it.
    const struct {
        const char* name;
        std::vector<int> keys;
        bool pans;
        float yawChange, pitchChange;
    } cases[] = {
        {"pan right", {'d'}, true, 0.0f, 0.0f},
        {"yaw right with pan right", {Kit::Key::LCTRL, 'd'}, false, -0.2f, 0.0f},
        {"pitch up with pan up", {Kit::Key::LCTRL, 'w'}, false, 0.0f, -0.1f},
        {"yaw left with pan left", {Kit::Key::LCTRL, 'a'}, false, 0.2f, 0.0f},
    };
    for (const auto& c : cases) {
        camera = std::make_unique<Controls::TerrainCamera>(*window, &land, glm::vec2(256.0f));
        camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
        int pans = 0;
        // Declared after pans, so that it is destroyed before the counter its lambdas refer to.
        Util::Listener counting;
        camera->pannedRight.connect(counting, [&](const bool&) { ++pans; });
        camera->pannedUp.connect(counting, [&](const bool&) { ++pans; });
        camera->pannedLeft.connect(counting, [&](const bool&) { ++pans; });
        const glm::vec3 eye = camera->getEyePosition();
        const float yaw = camera->getYaw(), pitch = camera->getPitch();
        for (int key : c.keys)
            keyDown(key);
        for (int i = 0; i < 10; ++i)
            camera->step(oneFrame());
        for (int key : c.keys)
            keyUp(key);
        const glm::vec3 shift = camera->getEyePosition() - eye;
        const float moved = glm::length(glm::vec2(shift.x, shift.z));
        EXPECT_EQ(pans > 0, c.pans) << c.name;
        EXPECT_EQ(moved > 1.0f, c.pans) << c.name << " moved " << moved;
        EXPECT_NEAR(camera->getYaw() - yaw, c.yawChange, 1e-4f) << c.name;
        EXPECT_NEAR(camera->getPitch() - pitch, c.pitchChange, 1e-4f) << c.name;
    }
}

TEST_F(TerrainCameraTest, KeyPanCoastsToAStopAfterRelease) {
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
    camera->step(oneFrame());
    keyDown('d');
    for (int i = 0; i < 30; ++i)
        camera->step(oneFrame());
    // The speed grows with the distance: at a distance of 100 it is 100 x 0.004 x 0.7 = 0.28, and
    // the steady step is 1.3 / 0.3 of that, about 1.21.
    const float speed = camera->getDistance() * 0.004f * Controls::cameraTuning(Controls::CameraTuning::PanSpeed);
    float x = camera->getEyePosition().x;
    camera->step(oneFrame());
    EXPECT_NEAR(camera->getEyePosition().x - x, 1.3f / 0.3f * speed, 0.02f * speed) << "the steady pan";
    keyUp('d');
    int coasting = 0;
    // Counts the steps that still move the eye. The loop ends early when x comes out exactly
    // equal, so a pan still creeping after 60 steps leaves coasting at 60 and fails.
    for (; coasting < 60; ++coasting) {
        x = camera->getEyePosition().x;
        camera->step(oneFrame());
        if (camera->getEyePosition().x == x)
            break;
    }
    EXPECT_GT(coasting, 3);
    EXPECT_LT(coasting, 60) << "comes to rest";
}

TEST_F(TerrainCameraTest, DragsAreTakenWithTheLeftOrMiddleButtonOnly) {
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 60.0f);
    camera->step(oneFrame());
    std::vector<glm::vec3> drags;
    camera->dragged.connect(listener, [&](const glm::vec3& move) { drags.push_back(move); });
    // The last two flags name the effect: the left button moves the eye, the middle button tilts
    // the view. The cursor goes 30 pixels down, which at 0.001 a pixel turns the pitch by 0.03.
    const struct {
        const char* name;
        unsigned buttons;
        bool enabled;
        bool consumed;
        bool pans, turns;
    } cases[] = {
        {"left", Kit::LEFT_DOWN, true, true, true, false},
        {"middle", Kit::MIDDLE_DOWN, true, true, false, true},
        {"right", Kit::RIGHT_DOWN, true, false, false, false},
        {"no button", 0, true, false, false, false},
        {"left on a disabled camera", Kit::LEFT_DOWN, false, false, false, false},
    };
    for (const auto& c : cases) {
        drags.clear();
        camera->enabled = c.enabled;
        const glm::vec3 eye = camera->getEyePosition();
        const float pitch = camera->getPitch();
        EXPECT_EQ(drag(middle(), middle() + glm::ivec2(40, 30), c.buttons), c.consumed) << c.name;
        camera->step(oneFrame());
        EXPECT_EQ(drags.size(), c.pans ? 1u : 0u) << c.name;
        EXPECT_EQ(glm::length(camera->getEyePosition() - eye) > 1.0f, c.pans) << c.name;
        EXPECT_NEAR(camera->getPitch() - pitch, c.turns ? 0.03f : 0.0f, 1e-5f) << c.name;
    }
}

TEST_F(TerrainCameraTest, DragPanMovesTheLandWithTheCursor) {
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 60.0f);
    camera->step(oneFrame());
    const glm::vec3 before = camera->getEyePosition();
    drag(middle(), middle() + glm::ivec2(64, 0), Kit::LEFT_DOWN);
    camera->step(oneFrame());
    // Dragging the land to the right moves the eye to the left (toward -x at yaw 0).
    EXPECT_LT(camera->getEyePosition().x, before.x - 1.0f);
    EXPECT_NEAR(camera->getEyePosition().z, before.z, 0.5f);
}

// A camera whose picture fills part of a page (the sandbox's preview) takes
// the pointer from the page in the picture's pixels: a wheel at the
// picture's middle zooms toward the land at its middle, a drag pans, and the
// window's own pointer no longer reaches it.
TEST_F(TerrainCameraTest, ACameraShownInAPictureTakesThePointerInThePicturesPixels) {
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 60.0f);
    const glm::ivec2 picture{200, 100};
    // Compares the shapes by dividing each by its width, which gives (1, 0.5) for the picture.
    // With equal shapes the aspect ratio of 2 below would prove nothing.
    ASSERT_NE(glm::vec2(picture) / float(picture.x), glm::vec2(size()) / float(size().x)) << "a shape of its own";
    camera->showInPicture(picture);
    camera->step(oneFrame());
    EXPECT_FLOAT_EQ(camera->getCinderCamera().getAspectRatio(), 2.0f);

    const glm::vec3 eye = camera->getEyePosition();
    EXPECT_FALSE(wheel(middle(), 1.0f));
    EXPECT_FALSE(drag(middle(), middle() + glm::ivec2(40, 0), Kit::LEFT_DOWN));
    camera->step(oneFrame());
    EXPECT_EQ(camera->getEyePosition(), eye) << "the window's pointer is not the picture's";

    const glm::vec3 aimed = camera->landPosition({0.5f, 0.5f});
    // Events for the picture carry its own pixels, here (100, 50), and go straight to the camera
    // instead of through the window's signals.
    Kit::MouseEvent turned(nullptr, Kit::MouseEvent::NONE, picture / 2, 0, 1.0f, 0);
    EXPECT_TRUE(camera->wheelTurned(turned));
    for (int i = 0; i < 12; ++i)
        camera->step(oneFrame());
    // The seven factors of one wheel unit multiply to about 0.772, which is under the 0.8 allowed.
    EXPECT_LT(heightAboveLand(), (eye.y - 5.0f) * 0.8f);
    EXPECT_LT(glm::distance(camera->landPosition({0.5f, 0.5f}), aimed), 0.5f) << "zoomed toward the pointer";

    const glm::vec3 zoomed = camera->getEyePosition();
    camera->pointerMoved(picture / 2);
    Kit::MouseEvent dragged(nullptr, Kit::MouseEvent::NONE, picture / 2 + glm::ivec2(40, 0), Kit::LEFT_DOWN, 0.0f, 0);
    EXPECT_TRUE(camera->pointerDragged(dragged));
    camera->step(oneFrame());
    EXPECT_LT(camera->getEyePosition().x, zoomed.x - 1.0f);
}

TEST_F(TerrainCameraTest, EyeStaysAboveTheLandAndInsideTheBounds) {
    // A cliff at x = 150, from 5 up to 60. The eye starts at x = 146 with a height of 20, so at 25
    // it is lower than the plateau it pans onto and has to rise to about 80.
    land.shape = [](float x, float) { return x < 150.0f ? 5.0f : 60.0f; };
    camera->face(0, {146.0f, 5.0f, 128.0f}, 20.0f, 89.9f);
    camera->step(oneFrame());
    keyDown('d');
    for (int i = 0; i < 40; ++i)
        camera->step(oneFrame());
    keyUp('d');
    const glm::vec3 eye = camera->getEyePosition();
    EXPECT_GT(eye.x, 150.0f);
    EXPECT_NEAR(eye.y - 60.0f, 20.0f, 0.5f) << "a keyboard pan keeps the height above the land";

    camera->face(0, {1000.0f, 5.0f, -1000.0f}, 50.0f, 45.0f);
    camera->step(oneFrame());
    // The eye may leave the land by three quarters of its size on either side: 256 + 192 = 448,
    // and -192. Both are exact as floats, hence the plain comparison.
    EXPECT_EQ(camera->getEyePosition().x, 1.75f * 256.0f);
    EXPECT_EQ(camera->getEyePosition().z, -0.75f * 256.0f);
}

TEST_F(TerrainCameraTest, SettingsComeBackWithoutTheirClipPlanesAndPrintAsSource) {
    // Clip planes of 1 and 2 differ from the camera's own 0.025 and 65536, so a camera that took
    // them over would show it.
    const Controls::TerrainCamera::Settings stored({1.5f, 2.0f, -3.25f}, 0.5f, 1.25f, 1.0f, 2.0f);
    camera->applySettings(stored);
    const auto settings = camera->getSettings();
    EXPECT_EQ(settings, Controls::TerrainCamera::Settings({1.5f, 2.0f, -3.25f}, 0.5f, 1.25f, 0.025f, 65536.0f));

    testing::internal::CaptureStderr();
    camera->printSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Controls::TerrainCamera::Settings cameraSettings;\n"
              "cameraSettings.eyePosition = wvec3(1.5,2,-3.25);\n"
              "cameraSettings.pitch=0.5;\n"
              "cameraSettings.yaw=1.25;\n"
              "cameraSettings.nearClip=0.025;\n"
              "cameraSettings.farClip=65536;\n");
}

TEST_F(TerrainCameraTest, RenderOriginIsTheEyesWholePartOnceTheDisplayDrawsWithIt) {
    // Coordinates with a fraction make the whole part differ from the eye, as 128 from 128.7; with
    // whole numbers the two would look alike.
    camera->face(0, {128.7f, 5.0f, 128.2f}, 100.0f, 45.0f);
    camera->step(oneFrame());
    EXPECT_EQ(camera->getCameraOffset(), glm::ivec3(0));
    const Kit::Ray plain = camera->generateRay({0.3f, 0.6f});
    camera->useCameraOffset = true;
    camera->step(oneFrame());
    EXPECT_EQ(camera->getCameraOffset(), glm::ivec3(camera->getEyePosition()));
    EXPECT_NEAR(glm::length(camera->getCinderCamera().getEyePoint() + glm::vec3(camera->getCameraOffset()) -
                            camera->getEyePosition()),
                0.0f, 1e-4f)
        << "the kit camera stands at the eye less the origin";
    const Kit::Ray offset = camera->generateRay({0.3f, 0.6f});
    EXPECT_NEAR(glm::length(offset.getOrigin() - plain.getOrigin()), 0.0f, 1e-3f) << "rays stay in world units";
    EXPECT_NEAR(glm::length(offset.getDirection() - plain.getDirection()), 0.0f, 1e-5f);
}

// Records the ray casts it is sent.
class RayListener : public Util::Services::Service {
public:
    RayListener() : Service("ray_listener") {}
    std::vector<Simulation::Objects::RayCastRequest> rays;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        // The kind is checked first, because static_cast makes no check of its own. push_back
        // copies the request, which has to outlive the message released at the end of this method.
        if (message->kind == Simulation::Objects::RayCastRequest::kind)
            rays.push_back(static_cast<Simulation::Objects::RayCastRequest&>(*message->message));
    }
};

TEST_F(TerrainCameraTest, EveryStepSendsTheRayUnderTheCursor) {
    // Made before the steps, so that it is there when the rays are sent; it records them once
    // handleMessages is called.
    RayListener objects;
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
    // A quarter of the way in, off the centre, so that a ray through the middle of the screen
    // would not match.
    mouse(appWindow->getSignalMouseMove(), size() / 4);
    camera->step(oneFrame());
    camera->step(oneFrame());
    objects.handleMessages();
    ASSERT_EQ(objects.rays.size(), 2u);
    const Kit::Ray expected = camera->generateRay(window->toNormalisedPosition(size() / 4));
    EXPECT_NEAR(glm::length(objects.rays[1].origin - expected.getOrigin()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(objects.rays[1].direction - expected.getDirection()), 0.0f, 1e-5f);
}

TEST_F(TerrainCameraTest, HeldKeysNeitherPanNorTurnWhileInactiveOrDisabled) {
    const struct {
        const char* name;
        bool active, enabled;
        int key;
    } cases[] = {
        {"inactive, pan", false, true, 'd'},
        {"disabled, pan", true, false, 'd'},
        {"disabled, yaw", true, false, Kit::Key::LCTRL},
    };
    for (const auto& c : cases) {
        camera = std::make_unique<Controls::TerrainCamera>(*window, &land, glm::vec2(256.0f));
        camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
        camera->step(oneFrame());
        camera->active = c.active;
        camera->enabled = c.enabled;
        const glm::vec3 eye = camera->getEyePosition();
        const float yaw = camera->getYaw();
        EXPECT_FALSE(wheel(middle(), 1.0f)) << c.name;
        keyDown(c.key);
        // The yaw case needs control and d held together, but c.key has room for one key.
        if (c.key == Kit::Key::LCTRL)
            keyDown('d');
        for (int i = 0; i < 5; ++i)
            camera->step(oneFrame());
        keyUp(c.key);
        keyUp('d');
        EXPECT_LT(glm::length(camera->getEyePosition() - eye), 1e-3f) << c.name;
        EXPECT_EQ(camera->getYaw(), yaw) << c.name;
    }
}

TEST_F(TerrainCameraTest, TuningValuesAreOneNamedTableReadAsTheCameraMoves) {
    std::vector<std::pair<std::string, float>> table;
    for (const auto& value : Controls::cameraTuningValues())
        table.emplace_back(value.label, value.defaultValue);
    const std::vector<std::pair<std::string, float>> expected{{"Auto Zoom Speed", 0.025f},
                                                              {"Auto Zoom In Height", 16.0f},
                                                              {"Auto Zoom Out Height", 4096.0f},
                                                              {"Pan Speed", 0.7f},
                                                              {"Rotate Speed", 1.0f}};
    EXPECT_EQ(table, expected);

    // Twice the speed: an eighth of a turn in a quarter of a second.
    float& rotateSpeed = Controls::cameraTuning(Controls::CameraTuning::RotateSpeed);
    // Writes to the shared value itself, which is why it goes back to 1 below: other tests count
    // on an orbit of 30 steps.
    rotateSpeed = 2.0f;
    camera->face(0, {128.0f, 5.0f, 128.0f}, 100.0f, 45.0f);
    camera->step(oneFrame());
    press({'e'});
    // A quarter of a second is 15 steps, and one more absorbs rounding in the sum of sixtieths. At
    // speed 1 the turn would be about half done by then.
    for (int i = 0; i < 16; ++i)
        camera->step(oneFrame());
    rotateSpeed = 1.0f;
    EXPECT_FLOAT_EQ(camera->getYaw(), quarterPi);
}

} // namespace

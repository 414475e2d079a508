/*
 * Runs a small flight model and hangs a camera behind it. Each update first flies, unless paused:
 * the keys are smoothed into the stick, the aircraft is stepped, and the offset behind it drifts
 * towards the opposite of its velocity. Then follow turns that offset by the mouse's yaw and
 * pitch, converts the aircraft's position to world units, keeps the eye above the land, aims the
 * camera and moves the eagle model. The mouse handlers change just the angles and the remembered
 * mouse position, so a drag shows at the next update.
 */
#include "Controls/FlyingCamera.h"

#include "Controls/Flight/BuildAircraft.h"
#include "Controls/LandPointSearch.h"
#include "Display/Extras/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/CameraPersp.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Input/Mappings.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Controls {
namespace {

// Makes each camera's listener name different, so that two alive at once do not share one.
int listenerCounter = 0;

// Ten steps of 1/600 s advance the flight by 1/60 s per update, whatever time the frame really
// took.
constexpr int flightStepsPerFrame = 10;
constexpr float flightStep = 1.0f / 600.0f;
constexpr float throttle = 0.7f;
// World units behind the aircraft the view settles at, and starts from.
constexpr float followDistance = 4.0f;
constexpr float startDistance = 32.0f;
// Flight units the aircraft is lifted by when it ends up under the surface.
constexpr float rescueLift = 128.0f;
constexpr float rescueSpeed = 75.0f;
constexpr float dragDegreesPerPixel = 0.1f;

bool held(const Util::Input::Manager& input, Util::Input::Action first, Util::Input::Action second) {
    auto& mappings = Util::Input::mappings();
    return input.isHeld(mappings[first], mappings[second]);
}

} // namespace

float FlyingCamera::controlInertia = 0.9f;

FlyingCamera::FlyingCamera(Graphics::Window& window, Simulation::Tools::HeightProvider& heightProvider,
                           Display::Extras::Manager& extras, glm::ivec2)
    : window(window), heightProvider(heightProvider), camera(std::make_shared<Kit::CameraPersp>()),
      listenerName("free_camera_" + std::to_string(++listenerCounter)), aircraft(phi::buildAircraft()),
      extras(extras), input(window.getInput()) {
    camera->setFov(45.0f);
    camera->setFarClip(65536.0f);
    camera->setReversedDepth(true);

    // No zoom while flying: the wheel is taken so nothing behind the camera zooms either.
    window.addMouseWheelListener(listenerName, [](Kit::MouseEvent&) { return true; });
    window.addMouseDragListener(listenerName, [this](Kit::MouseEvent& event) { return mouseDrag(event); });
    window.addMouseMoveListener(listenerName, [this](Kit::MouseEvent& event) { return mouseMove(event); });
    window.addListener(listenerName, 0);

    eagleExtraId = extras.addExtra("eagle", glm::vec3(0.0f)).id;
    // Flying one frame first gives the offset a direction, which follow needs for its pitch axis.
    // The full weight below then sets the starting distance outright, and the eye moves there at
    // the next update.
    update();
    settleBehind(aircraft->velocity, startDistance, 1.0f);
}

FlyingCamera::~FlyingCamera() {
    // The drag and move listeners hold this object's pointer, so they must not outlive it.
    window.removeListener(listenerName);
    extras.removeExtra(eagleExtraId);
}

void FlyingCamera::step(const Simulation::Data::TimeElapsed&) { update(); }

Kit::Ray FlyingCamera::generateRay(glm::vec2 screenPosition) const {
    Kit::Ray ray =
        camera->generateRay(screenPosition.x, screenPosition.y, window.getAppWindow()->getAspectRatio());
    // The camera is placed relative to cameraOffset, so its rays start there too; adding the
    // offset brings them back to world coordinates.
    ray.setOrigin(ray.getOrigin() + glm::vec3(cameraOffset));
    return ray;
}

const Kit::Camera& FlyingCamera::getCinderCamera() const {
    camera->setNearClip(nearClip);
    return *camera;
}

// The lighting reads this every frame, so it is the view's own direction.
glm::vec3 FlyingCamera::getViewDirection() const { return glm::normalize(target - eye); }

glm::vec3 FlyingCamera::landPosition(glm::vec2 screenPosition) {
    return landPointAlongRay(generateRay(screenPosition), [this](glm::vec2 p) { return heightAt(p.x, p.y); });
}

float FlyingCamera::heightAt(float x, float z) const { return heightProvider.height({x, z}, 2); }

void FlyingCamera::placeAt(glm::vec3 worldPoint) {
    const float surface = heightAt(worldPoint.x, worldPoint.z);
    // Over a surface at 10, a requested height of 5 becomes 26 world units, or 104 flight units.
    aircraft->position =
        flightUnitsPerWorldUnit * glm::vec3(worldPoint.x, std::max(worldPoint.y, surface + 16.0f), worldPoint.z);
}

void FlyingCamera::setHeading(float angle) {
    const float speed = glm::length(aircraft->velocity);
    // Angle 0 heads along negative x. The nose points along positive x in the body frame, so the
    // matching rotation about y is the angle plus half a turn. Any climb or dive in the old
    // velocity becomes level speed.
    aircraft->velocity = speed * glm::vec3(-std::cos(angle), 0.0f, std::sin(angle));
    const float turn = angle + std::numbers::pi_v<float>;
    aircraft->orientation = glm::quat(std::cos(turn / 2.0f), 0.0f, std::sin(turn / 2.0f), 0.0f);
    settleBehind(aircraft->velocity, startDistance, 1.0f);
}

void FlyingCamera::update() {
    if (!paused)
        fly();
    follow();
}

// Pitch up then down, roll left then right: when both of a pair are held the
// later one wins.
glm::vec2 FlyingCamera::stickFromKeys() const {
    using Util::Input::Action;
    glm::vec2 stick(0.0f); // x roll, y pitch
    if (held(input, Action::FlyPitchUp1, Action::FlyPitchUp2))
        stick.y = -1.0f;
    if (held(input, Action::FlyPitchDown1, Action::FlyPitchDown2))
        stick.y = 1.0f;
    if (held(input, Action::FlyRollLeft1, Action::FlyRollLeft2))
        stick.x = -1.0f;
    if (held(input, Action::FlyRollRight1, Action::FlyRollRight2))
        stick.x = 1.0f;
    return stick;
}

void FlyingCamera::fly() {
    const glm::vec2 stick = stickFromKeys();
    const float s = controlInertia;
    // With an inertia of 0.9 a held key brings the stick to 0.1, 0.19, 0.271 and so on towards 1,
    // and a released one lets it fade the same way. The stick's yaw is not set here.
    aircraft->joystick.x = (1.0f - s) * stick.x + s * aircraft->joystick.x;
    aircraft->joystick.z = (1.0f - s) * stick.y + s * aircraft->joystick.z;
    aircraft->throttle = throttle;
    for (int i = 0; i < flightStepsPerFrame; ++i)
        aircraft->update(flightStep);
    // One hundredth of the way per frame: in straight flight a distance of 32 shrinks to 31.72
    // after the first, so the view swings round gently after a turn.
    settleBehind(aircraft->velocity, followDistance, 0.01f);
}

void FlyingCamera::settleBehind(glm::vec3 velocity, float distance, float weight) {
    if (glm::dot(velocity, velocity) <= 0.0f)
        return;
    // A weight of 1 replaces the old offset at once; smaller weights blend the two.
    backOffset = (1.0f - weight) * backOffset + weight * distance * glm::normalize(-velocity);
}

void FlyingCamera::follow() {
    const float yaw = glm::radians(yawOffset);
    const glm::vec3 turned(backOffset.x * std::cos(yaw) + backOffset.z * std::sin(yaw), backOffset.y,
                           backOffset.z * std::cos(yaw) - backOffset.x * std::sin(yaw));
    // Horizontal and at right angles to the turned offset, so pitching raises or lowers the eye
    // without swinging it sideways. An offset pointing straight up or down would leave this axis
    // without a length.
    const glm::vec3 axis = glm::normalize(glm::vec3(turned.z, 0.0f, -turned.x));
    const glm::quat pitch = glm::angleAxis(glm::radians(pitchOffset), axis);

    target = aircraft->position / flightUnitsPerWorldUnit;
    eye = pitch * turned + target;
    nearClip = 0.1f;
    // At least one world unit above the land, even when the offset or the mouse would put the eye
    // below it.
    eye.y = std::max(heightAt(eye.x, eye.z) + 1.0f, eye.y);
    if (heightAt(target.x, target.z) > target.y)
        rescueFromBelowTheSurface();

    // The whole-number part of the eye becomes the drawing origin, which keeps the camera's own
    // coordinates small and precise far out in the world: an eye at x 512.75 gives an offset of
    // 512 and a camera at 0.75.
    cameraOffset = glm::ivec3(eye);
    const glm::vec3 origin(cameraOffset);
    camera->setNearClip(nearClip);
    // As the rays are cast, so that a picked point is the one drawn under the cursor.
    camera->setAspectRatio(window.getAppWindow()->getAspectRatio());
    camera->lookAt(eye - origin, target - origin, glm::vec3(0.0f, 1.0f, 0.0f));

    // Looked up by id on every update, and skipped when the extra is gone.
    if (Display::Extras::Extra* eagle = extras.getExtra(eagleExtraId)) {
        eagle->position = target;
        eagle->rotation = aircraft->orientation;
        eagle->scale = 1.0f / flightUnitsPerWorldUnit;
        eagle->colourMix = 0.0f;
    }
}

// Lifts the aircraft back into level flight in the compass direction it had.
// The view catches up in the next frame.
void FlyingCamera::rescueFromBelowTheSurface() {
    glm::vec3 heading(aircraft->velocity.x, 0.0f, aircraft->velocity.z);
    if (glm::dot(heading, heading) <= 0.0f) {
        // Falling straight down: the nose still tells the compass direction.
        const glm::vec3 nose = aircraft->orientation * glm::vec3(1.0f, 0.0f, 0.0f);
        heading = glm::vec3(nose.x, 0.0f, nose.z);
        if (glm::dot(heading, heading) <= 0.0f)
            heading = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    // The lift is 32 world units. Under higher land the aircraft may still be below the surface,
    // and then the next update lifts it again.
    aircraft->position.y += rescueLift;
    aircraft->velocity = rescueSpeed * glm::normalize(heading);
    aircraft->angularVelocity = glm::vec3(0.0f);
    settleBehind(aircraft->velocity, followDistance, 1.0f);
}

bool FlyingCamera::mouseMove(Kit::MouseEvent& event) {
    // Kept up to date between drags, so that a new drag measures from where the cursor is and the
    // view does not jump.
    lastMouse = event.getPos();
    return false;
}

bool FlyingCamera::mouseDrag(Kit::MouseEvent& event) {
    // Moving 50 pixels towards smaller y adds 5 degrees of pitch, held between -80 and 60. Yaw has
    // no limit, as it only enters through sine and cosine.
    pitchOffset = std::clamp(pitchOffset + float(lastMouse.y - event.getY()) * dragDegreesPerPixel, -80.0f, 60.0f);
    yawOffset += float(lastMouse.x - event.getX()) * dragDegreesPerPixel;
    lastMouse = event.getPos();
    return true;
}

} // namespace Controls

/*
 * Flies a perspective view over the land from window input and a step per frame. The event
 * handlers mostly store wishes (a drag move, a zoom factor, an orbit animation), and step spends
 * them in a fixed order: orbit, zoom, keys, drag, height correction, clamping. The view is held in
 * eye, pitch and yaw; kitCamera is derived from them at the end of step, so a view set through
 * face or applySettings reaches the rays only at the next update.
 */
#include "Controls/TerrainCamera.h"

#include "Controls/CameraPointOnPlane.h"
#include "Controls/CameraTuning.h"
#include "Controls/LandPointSearch.h"
#include "Graphics/Window.h"
#include "Platform/Kit/CameraPersp.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Simulation/Objects/RayCastRequest.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Animation.h"
#include "Util/Assert.h"
#include "Util/Input/Mappings.h"
#include "Util/Services/Manager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

namespace Controls {

namespace {

using Util::Input::Action;

constexpr float quarterPi = float(M_PI / 4.0);
// Just short of straight down, where the view's up vector would fail.
constexpr float lowestPitch = 0.01f;
constexpr float highestPitch = 1.5607964f;
constexpr float keyTurn = 0.01f;
constexpr float keyYaw = 0.02f;
// A pan slows by this each step once its key is released.
constexpr float coasting = 1.3f;
constexpr float dragGain = 1.8f;
// The queue is drained whole: no message is worth keeping for later.
constexpr float serviceBudget = 999999.0f;

// Gives each camera its own listener name, so that removing one camera's listeners leaves those of
// another in place.
std::atomic<int> camerasMade{0};

float tuning(CameraTuning which) { return cameraTuning(which); }

const Util::Input::Combination& mapping(Action action) { return Util::Input::mappings().at(action); }

bool held(Graphics::Window& window, Action action) { return window.getInput().isHeld(mapping(action)); }

bool held(Graphics::Window& window, Action first, Action second) {
    return window.getInput().isHeld(mapping(first), mapping(second));
}

} // namespace

// The eye may stray three quarters of the world's size past each edge: a width of 1000 allows x
// from -750 to 1750. The window is held by reference and must outlive the camera, whose destructor
// still uses it.
TerrainCamera::TerrainCamera(Graphics::Window& window, Simulation::Tools::HeightProvider* heightProvider,
                             glm::vec2 worldSize)
    : Util::Services::Service("terrain_camera"), window(window), heightProvider(heightProvider),
      listenerName("terrain_camera_" + std::to_string(camerasMade++)),
      kitCamera(std::make_shared<Kit::CameraPersp>()),
      bounds(-0.75f * worldSize.x, -0.75f * worldSize.y, 1.75f * worldSize.x, 1.75f * worldSize.y) {
    kitCamera->setFov(60.0f);
    kitCamera->setReversedDepth(true);

    window.addMouseWheelListener(listenerName, [this](Kit::MouseEvent& event) { return onWheel(event); });
    window.addMouseDragListener(listenerName, [this](Kit::MouseEvent& event) { return onDrag(event); });
    window.addMouseMoveListener(listenerName, [this](Kit::MouseEvent& event) {
        mousePosition = event.getPos();
        return false;
    });
    window.addListener(listenerName, 0);
    auto& input = window.getInput();
    input.keyDown.connect(*this, [this](const Util::Input::Combination& keys) { return onKeyDown(keys); });
    input.keyUp.connect(*this, [this](const Util::Input::Combination& keys) { return onKeyUp(keys); });
    updateKitCamera();
}

// The listeners and key connections capture this, so both kinds must be gone before the members
// are.
TerrainCamera::~TerrainCamera() {
    window.removeListener(listenerName);
    disconnectAll();
}

float TerrainCamera::landHeight(float x, float z) const {
    return heightProvider ? heightProvider->height({x, z}, 2) : 0.0f;
}

glm::vec2 TerrainCamera::windowSize() const {
    return pictureSize != glm::ivec2(0) ? glm::vec2(pictureSize) : glm::vec2(window.getAppWindow()->getSize());
}

glm::vec2 TerrainCamera::normalisedMouse() const { return normalised(mousePosition); }

// Pixels count down from the top, hence the flip: in a picture of 800 by 600, pixel (200, 150)
// becomes (0.25, 0.75).
glm::vec2 TerrainCamera::normalised(glm::ivec2 pixel) const {
    const glm::vec2 size = windowSize();
    return {float(pixel.x) / size.x, 1.0f - float(pixel.y) / size.y};
}

void TerrainCamera::showInPicture(glm::ivec2 size) {
    // A size of zero would divide by zero in the aspect ratio and also stands for "whole window",
    // so such sizes are ignored.
    if (size.x <= 0 || size.y <= 0)
        return;
    // Needed on the first call only. The key connections stay, so keys go on steering a camera
    // shown in a picture.
    if (pictureSize == glm::ivec2(0))
        window.removeListener(listenerName);
    pictureSize = size;
    updateKitCamera();
}

void TerrainCamera::step(const Simulation::Data::TimeElapsed& elapsed) {
    // Comes before the active check, so an inactive camera still empties its queue.
    process(serviceBudget);
    if (!active)
        return;
    // Taken before anything moves: keepAboveLand later compares the new height with this one.
    heightAboveLand = eye.y - landHeight(eye.x, eye.z);
    stepOrbit(elapsed);
    stepZoom();
    const bool moved = stepKeys();
    // The centre moves along with the eye, otherwise a running orbit would pull the eye back on
    // the next step.
    if (dragMove != glm::vec3(0.0f)) {
        centre += dragMove;
        eye += dragMove;
        dragMove = glm::vec3(0.0f);
    }
    keepAboveLand(moved);
    // With the land point 500 away and the eye 300 above the land, this gives 300.
    distance = std::min(glm::length(landPosition({0.5f, 0.5f}) - eye), heightAboveLand);
    eye.x = std::clamp(eye.x, bounds.x, bounds.z);
    eye.z = std::clamp(eye.z, bounds.y, bounds.w);
    // Must precede broadcastRay, which builds its ray from kitCamera.
    updateKitCamera();
    broadcastRay();
}

void TerrainCamera::stepOrbit(const Simulation::Data::TimeElapsed& elapsed) {
    if (orbitAnimation && orbitAnimation->update(elapsed.frame))
        orbitAnimation.reset();
    if (!orbitAnimation)
        return;
    // The animation writes yaw directly. The offset saved at the start is turned by the whole
    // angle covered so far, not by the last step's share, so rounding errors do not add up. A
    // quarter turn takes an offset of (0, h, 10) to (10, h, 0).
    const float a = yaw - orbitStartYaw;
    const glm::vec3 o = orbitOffset;
    eye = centre + glm::vec3(std::cos(a) * o.x + std::sin(a) * o.z, o.y, -std::sin(a) * o.x + std::cos(a) * o.z);
}

void TerrainCamera::stepZoom() {
    // Relaxing comes first, so that a held or automatic zoom can then set its full factor again
    // and keeps a steady speed.
    relaxZoom();
    holdZoom();
    if (zoom == 1.0f)
        return;
    zoomTowardCursor();
    zoomed.emit(zoom - 1.0f);
}

// A wheel step's factor is spent over the following steps, halving each time.
void TerrainCamera::relaxZoom() {
    if (zoom < 1.0f) {
        // From 0.75 the factor goes to 0.875, then 0.9375. Halving alone would take many more
        // steps to reach 1, so a value within 0.001 snaps to it, and stepZoom can test for exactly
        // 1.
        zoom += (1.0f - zoom) / 2.0f;
        if (zoom > 0.999f)
            zoom = 1.0f;
    } else if (zoom > 1.0f) {
        zoom -= (zoom - 1.0f) / 2.0f;
        if (zoom < 1.001f)
            zoom = 1.0f;
    }
}

// A held key zooms as far as minHeight and maxHeight, while an automatic zoom alone stops at its
// own tuned heights. At the limit the factor is no longer renewed and relaxes to 1; autoZoom is
// cleared there, but heldZoom lasts until the key is released.
void TerrainCamera::holdZoom() {
    float lowest = minHeight, highest = maxHeight;
    if (autoZoom && !heldZoom) {
        lowest = tuning(CameraTuning::AutoZoomInHeight);
        highest = tuning(CameraTuning::AutoZoomOutHeight);
    } else if (!autoZoom && !heldZoom)
        return;
    const float speed = tuning(CameraTuning::AutoZoomSpeed);
    if (zoomIn) {
        if (heightAboveLand < lowest)
            autoZoom = false;
        else
            zoom = 1.0f - speed;
    } else {
        if (heightAboveLand > highest)
            autoZoom = false;
        else
            zoom = 1.0f + speed;
    }
}

// Moves the eye along the ray under the cursor to a level plane at the new height, so the land
// under the cursor stays under it.
void TerrainCamera::zoomTowardCursor() {
    heightAboveLand = eye.y - landHeight(eye.x, eye.z);
    // A height of 400 and a factor of 0.875 give a target of 350, so d is -50.
    const float target = std::min(maxHeight, heightAboveLand * zoom);
    if (target <= minHeight)
        return;
    const float d = target - heightAboveLand;
    const glm::vec3 b = back();
    // Where the eye would be after moving d along the view axis. The land there sets the lowest
    // plane allowed, which keeps the eye from ending below a slope.
    const glm::vec2 p(eye.x + d * b.x, eye.z + d * b.z);
    const float planeHeight = std::max(landHeight(p.x, p.y) + minHeight, eye.y + std::sin(pitch) * d);
    const Kit::Ray ray = generateRay(normalisedMouse());
    float t = 0.0f;
    if (ray.calcPlaneIntersection({0.0f, planeHeight, 0.0f}, {0.0f, 1.0f, 0.0f}, &t))
        eye = ray.calcPosition(t);
    else {
        DH_ASSERT(false, "Ray doesn't intersect??");
        eye = {p.x, planeHeight, p.y};
    }
    // stepOrbit rebuilds the eye from centre and orbitOffset, so the zoom must go into both or the
    // next orbit step would undo it.
    if (orbitAnimation) {
        centre = landPosition({0.5f, 0.5f});
        orbitOffset *= zoom;
    }
    // Makes the zoomed height the one keepAboveLand preserves, in place of the height from the
    // start of the step.
    heightAboveLand = eye.y - landHeight(p.x, p.y);
}

// True when the keyboard pan moved the camera this step. A disabled camera
// (behind the pause menu, say) reads no keys but still coasts to rest from a
// pan that was under way.
bool TerrainCamera::stepKeys() {
    // At a distance of 1000 and a PanSpeed of 1 this is 4 units.
    const float speed = distance * 0.004f * tuning(CameraTuning::PanSpeed);
    if (enabled) {
        turnWithKeys();
        if (held(window, Action::CameraYawRight)) {
            yaw -= keyYaw;
            // The target turns along with yaw, so manual turning does not look like an unfinished
            // orbit to the check in orbit.
            targetYaw -= keyYaw;
        } else if (!held(window, Action::CameraPitchUp) && !held(window, Action::CameraPitchDown) &&
                   !held(window, Action::CameraYawLeft))
            readPans(speed);
    }
    // A held key adds speed each step and coasting divides by 1.3, so the move levels off at about
    // 4.3 times speed. After release it fades over some 13 steps, until it is no more than an
    // eighth of speed.
    if (glm::length(velocity) > speed / 8.0f) {
        centre += velocity;
        eye += velocity;
        velocity /= coasting;
        return true;
    }
    velocity = glm::vec3(0.0f);
    return false;
}

void TerrainCamera::turnWithKeys() {
    if (held(window, Action::CameraPitchUp))
        pitch = std::clamp(pitch - keyTurn, lowestPitch, highestPitch);
    if (held(window, Action::CameraYawLeft)) {
        yaw += keyYaw;
        targetYaw += keyYaw;
    }
    if (held(window, Action::CameraPitchDown))
        pitch = std::clamp(pitch + keyTurn, lowestPitch, highestPitch);
}

void TerrainCamera::readPans(float speed) {
    const float s = std::sin(yaw), c = std::cos(yaw);
    const struct {
        Action first, second;
        glm::vec3 direction;
        Util::Signal<bool>& signal;
    } pans[] = {
        {Action::CameraPanUp1, Action::CameraPanUp2, {-s, 0.0f, -c}, pannedUp},
        {Action::CameraPanLeft1, Action::CameraPanLeft2, {-c, 0.0f, s}, pannedLeft},
        {Action::CameraPanDown1, Action::CameraPanDown2, {s, 0.0f, c}, pannedDown},
        {Action::CameraPanRight1, Action::CameraPanRight2, {c, 0.0f, -s}, pannedRight},
    };
    // Opposite keys cancel out, and two neighbouring ones add up to a faster diagonal. The signal
    // repeats on each step the key is held.
    for (const auto& pan : pans)
        if (held(window, pan.first, pan.second)) {
            velocity += speed * pan.direction;
            pan.signal.emit(true);
        }
}

// Near the land a keyboard pan follows the ground up and down; otherwise the
// eye is only lifted when it comes close.
void TerrainCamera::keepAboveLand(bool moved) {
    const float now = eye.y - landHeight(eye.x, eye.z);
    // After a pan from 50 above the land to 40 above a rise, the eye is lifted by 10; over a dip
    // it sinks the same way. Without a pan, a drop from 10 to 5 is raised back to 10, but one from
    // 12 to 9 is left alone.
    const float kept = std::max(heightAboveLand, minHeight);
    heightAboveLand = kept;
    if ((moved && now < 256.0f) || (now < 8.0f && now < kept))
        eye.y += kept - now;
}

void TerrainCamera::updateKitCamera() {
    lookAtPoint = eye - 100.0f * back();
    const glm::vec2 size = windowSize();
    kitCamera->setNearClip(nearClip);
    kitCamera->setFarClip(farClip);
    kitCamera->setAspectRatio(size.x / size.y);
    // Takes the whole units out of the eye's position, so the view is computed from small numbers
    // that keep their precision: an x of 8192.5 becomes an offset of 8192 and 0.5.
    cameraOffset = useCameraOffset ? glm::ivec3(eye) : glm::ivec3(0);
    const glm::vec3 origin(cameraOffset);
    kitCamera->lookAt(eye - origin, lookAtPoint - origin, {0.0f, 1.0f, 0.0f});
}

void TerrainCamera::broadcastRay() const {
    const Kit::Ray ray = generateRay(normalisedMouse());
    Util::Services::Manager::instance().broadcast(
        Simulation::Objects::RayCastRequest::kind,
        [&ray] { return std::make_unique<Simulation::Objects::RayCastRequest>(ray.getOrigin(), ray.getDirection()); },
        *this);
}

Kit::Ray TerrainCamera::generateRay(glm::vec2 screenPosition) const {
    const glm::vec2 size = windowSize();
    Kit::Ray ray = kitCamera->generateRay(screenPosition.x, screenPosition.y, size.x / size.y);
    // Undoes the shift made in updateKitCamera, so callers get a ray in world coordinates.
    ray.setOrigin(ray.getOrigin() + glm::vec3(cameraOffset));
    return ray;
}

const Kit::Camera& TerrainCamera::getCinderCamera() const { return *kitCamera; }

// The top-down pitch of 89.9 degrees is steeper than highestPitch, about 89.4, so the first pitch
// change by key or mouse brings it back to that limit.
void TerrainCamera::lookAt(int direction, bool topDown, const glm::vec3& centre, float distance) {
    face(direction, centre, distance, topDown ? 89.9f : 45.0f);
}

glm::vec3 TerrainCamera::getViewDirection() const { return glm::normalize(lookAtPoint - eye); }

glm::vec3 TerrainCamera::landPosition(glm::vec2 screenPosition) {
    return landPointAlongRay(generateRay(screenPosition), [this](glm::vec2 p) { return landHeight(p.x, p.y); });
}

void TerrainCamera::face(int direction, const glm::vec3& centre, float distance, float pitchDegrees) {
    // Both angles must be set before the eye, because back() reads them.
    yaw = targetYaw = Settings::compassYaw(direction);
    pitch = float(double(pitchDegrees) * M_PI / 180.0);
    eye = centre + distance * back();
    lookAtPoint = eye - back();
    this->centre = centre;
}

void TerrainCamera::applySettings(const Settings& settings) {
    eye = settings.eyePosition;
    pitch = settings.pitch;
    yaw = targetYaw = settings.yaw;
    const Settings defaults;
    nearClip = defaults.nearClip;
    farClip = defaults.farClip;
}

// Filled by position, so this order must match the members of the settings.
TerrainCamera::Settings TerrainCamera::getSettings() const { return {eye, pitch, yaw, nearClip, farClip}; }

void TerrainCamera::useStandardDepth() { kitCamera->setReversedDepth(false); }

void TerrainCamera::printSettings() const {
    std::cerr << "Controls::TerrainCamera::Settings cameraSettings;" << std::endl;
    std::cerr << "cameraSettings.eyePosition = wvec3(" << eye.x << "," << eye.y << "," << eye.z << ");" << std::endl;
    std::cerr << "cameraSettings.pitch=" << pitch << ";" << std::endl;
    std::cerr << "cameraSettings.yaw=" << yaw << ";" << std::endl;
    std::cerr << "cameraSettings.nearClip=" << nearClip << ";" << std::endl;
    std::cerr << "cameraSettings.farClip=" << farClip << ";" << std::endl;
}

// Accepted while the previous orbit has at most an eighth of a turn to go, so
// a second press queues the next eighth.
void TerrainCamera::orbit(bool right) {
    if (std::abs(yaw - targetYaw) > quarterPi)
        return;
    // The orbit turns about the land now at the screen's centre, so a press during a running orbit
    // starts again from the current eye and yaw.
    centre = landPosition({0.5f, 0.5f});
    orbitOffset = eye - centre;
    orbitStartYaw = yaw;
    // Rounding brings an odd yaw back to the eighths: from 0.3, a right turn ends at 0.785 and a
    // left turn at -0.785.
    targetYaw = std::round((targetYaw + (right ? quarterPi : -quarterPi)) / quarterPi) * quarterPi;
    // The time grows with the angle: a full eighth takes 500 ms at a RotateSpeed of 1, two queued
    // eighths up to 1000.
    const double milliseconds =
        std::abs(yaw - targetYaw) / quarterPi * (500.0 / tuning(CameraTuning::RotateSpeed));
    // Sine-out: the turn starts briskly and settles.
    orbitAnimation = std::make_shared<Util::Animation<float>>(&yaw, targetYaw,
                                                              Util::Time::fromMilliseconds(milliseconds), 1);
    (right ? rotatedRight : rotatedLeft).emit(true);
}

bool TerrainCamera::onKeyDown(const Util::Input::Combination& keys) {
    if (!enabled || !active)
        return false;
    if (keys == mapping(Action::CameraRotateLeft) || keys == mapping(Action::CameraRotateRight)) {
        orbit(keys == mapping(Action::CameraRotateRight));
        return true;
    }
    const struct {
        Action action;
        bool* flag;
        bool zoomIn;
    } zooms[] = {
        {Action::CameraZoomIn, &heldZoom, true},
        {Action::CameraZoomOut, &heldZoom, false},
        {Action::CameraAutoZoomIn, &autoZoom, true},
        {Action::CameraAutoZoomOut, &autoZoom, false},
    };
    for (const auto& entry : zooms)
        if (keys == mapping(entry.action)) {
            *entry.flag = true;
            // Held and automatic zoom share this direction, so the latest key pressed turns both.
            zoomIn = entry.zoomIn;
            return true;
        }
    return false;
}

bool TerrainCamera::onKeyUp(const Util::Input::Combination& keys) {
    if (!zoomInKeys) {
        zoomInKeys = std::make_shared<Util::Input::Combination>(mapping(Action::CameraZoomIn));
        zoomOutKeys = std::make_shared<Util::Input::Combination>(mapping(Action::CameraZoomOut));
    }
    // There is no check of enabled here: a key released while the camera is disabled must still
    // end the zoom, which step goes on applying.
    if (keys != *zoomInKeys && keys != *zoomOutKeys)
        return false;
    heldZoom = false;
    return true;
}

bool TerrainCamera::onDrag(Kit::MouseEvent& event) {
    if (!enabled || !active)
        return false;
    const glm::ivec2 previous = mousePosition;
    mousePosition = event.getPos();
    if (event.isLeftDown())
        dragPan(previous);
    else if (event.isMiddleDown())
        turn(previous);
    else
        return false;
    return true;
}

void TerrainCamera::dragPan(glm::ivec2 previous) {
    const float height = landPosition({0.5f, 0.5f}).y;
    // Compares the points under the old and new cursor on a level plane at the height of the land
    // in the screen's centre. The camera moves by from - to, against the drag, so the land seems
    // to follow the hand. The move waits in dragMove until step.
    const glm::vec3 from = cameraPointOnPlane(*this, normalised(previous), height);
    const glm::vec3 to = cameraPointOnPlane(*this, normalisedMouse(), height);
    dragMove = (from - to) * dragGain;
    // In a flat view the plane point runs off toward the horizon.
    if (pitch * 57.29578f < 30.0f) {
        // At a distance of 256 and a PanSpeed of 1 the limit is 256 * 0.004 * 10 * 2, about 20.5
        // units.
        const float limit = distance * 0.004f * tuning(CameraTuning::PanSpeed) * 10.0f *
                            std::max(128.0f, distance) / 128.0f;
        const float length = glm::length(dragMove);
        if (length > limit)
            dragMove *= limit / length;
    }
    dragged.emit(dragMove);
}

void TerrainCamera::turn(glm::ivec2 previous) {
    // Moving 100 pixels down steepens the pitch by 0.1 radians; 100 pixels to the right lower the
    // yaw by 0.2.
    pitch = std::clamp(pitch + float(mousePosition.y - previous.y) / 1000.0f, lowestPitch, highestPitch);
    const float turned = float(previous.x - mousePosition.x) / 500.0f;
    yaw += turned;
    targetYaw += turned;
}

bool TerrainCamera::onWheel(Kit::MouseEvent& event) {
    if (!enabled || !active)
        return false;
    // An increment of 1 lowers the factor by 0.25, and further ones add to it before the next
    // step. relaxZoom halves the change before its first use, so 0.75 acts as 0.875.
    zoom += -event.getWheelIncrement() / 16.0f * 4.0f;
    mousePosition = event.getPos();
    return true;
}

} // namespace Controls

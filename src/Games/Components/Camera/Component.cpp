/*
 * Keeps one current camera and replaces it as the mode changes. setCameraMode has the matching use
 * method provide the camera, then records the mode and hands the camera to the display. Cinematic
 * and motion mode also hide the interface and listen for Escape, and stopSpecialMode undoes both.
 * Each update steps the camera and, in the terrain and cinematic modes, sets the background from
 * its pitch.
 */
#include "Games/Components/Camera/Component.h"

#include "Controls/FlyingCamera.h"
#include "Controls/MotionCamera.h"
#include "Controls/TerrainCamera.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Graphics/Window.h"
#include "Platform/Kit/KeyCodes.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Input/Mappings.h"
#include "Util/Scale.h"

#include <algorithm>
#include <cmath>

namespace Games::Components::Camera {

namespace {

// Land and water: the eye keeps above both.
constexpr int totalHeight = 2;
constexpr float flyingStartHeight = 16.0f;
// How much a pitch above the horizon turns the background toward the solid colour.
constexpr float pitchToSolidColour = 1.75f;
const Util::Input::Combination motionWindowKeys{Kit::Key::LALT, 'c'};

} // namespace

Component::Component(Util::ObjectRegistry& registry)
    : registry(registry), world(registry.get<Simulation::Worlds::World>()), display(registry.get<Display::Manager>()),
      window(registry.get<Graphics::Window>()), worldSize(Util::Scale::multiply(world.size, world.resolution)) {
    registry.add<GameUI::CameraModeSwitch>(&modeSwitch);
    setCameraMode(CameraMode::Terrain);
    window.getInput().keyDown.connect(*this, [this](const Util::Input::Combination& keys) { return onKeyDown(keys); });
    addChild(&motionWindow);
    motionWindow.setVisible(false);
    motionWindow.setFromCurrentPressed.connect(*this, [this](const int& index) { setViewPointFromCamera(index); });
    motionWindow.startPressed.connect(*this, [this](const bool& value) { motionCameraStart(value); });
    motionWindow.exitPressed.connect(*this, [this](const bool&) { stopSpecialMode(); });
}

Component::~Component() {
    // The handlers capture this component, so they are disconnected before its members go.
    escapeListener.reset();
    disconnectAll();
}

float Component::landHeight(float x, float z) const { return display.heightCache.height({x, z}, totalHeight); }

Controls::TerrainCamera* Component::terrainCamera() const {
    // Null when there is no camera or one of another kind, so callers also use it to ask which
    // kind is on.
    return dynamic_cast<Controls::TerrainCamera*>(camera.get());
}

Controls::FlyingCamera* Component::flyingCamera() const {
    return dynamic_cast<Controls::FlyingCamera*>(camera.get());
}

void Component::setCameraMode(CameraMode value) {
    // The mode starts as Terrain before a camera exists, so the mode alone cannot show that the
    // switch is done. The constructor and reset rely on the camera test to get past this.
    if (value == mode && camera)
        return;
    switch (value) {
    case CameraMode::Cinematic:
        setInterfaceVisible(false);
        pushEscapeHandler();
        useTerrainCamera();
        break;
    case CameraMode::Terrain: useTerrainCamera(); break;
    case CameraMode::Flying: useFlyingCamera(); break;
    case CameraMode::Motion:
        // A refusal has already gone back to Terrain inside the call; carrying on would overwrite
        // that mode with Motion.
        if (!useMotionCamera())
            return;
        break;
    default: DH_ASSERT(false, "unsupported camera mode");
    }
    mode = value;
    display.setCamera(camera.get());
}

void Component::useTerrainCamera() {
    // The default view looks at the middle of the world from as far away as the world is wide.
    auto settings = Controls::TerrainCameraSettings::facing(1, false, glm::vec3(worldSize.x / 2, 0, worldSize.y / 2),
                                                            float(worldSize.x));
    if (flyingCamera()) {
        // Coming down from a flight: look at where the flight was, from as far
        // away as it was above the land.
        const glm::vec3 eye = camera->getEyePosition();
        // An eye at height 120 over land at 40 gives a distance of 80.
        settings = Controls::TerrainCameraSettings::facing(1, false, eye, eye.y - landHeight(eye.x, eye.z));
    }
    // After a motion camera the view carries on from where its playback stands.
    if (const auto* motion = dynamic_cast<Controls::MotionCamera*>(camera.get()))
        settings = motion->current.settings;
    // A terrain camera already in use keeps its view, as when going from Terrain to Cinematic; the
    // settings above serve only a new one.
    if (!terrainCamera())
        makeTerrainCamera(settings);
    setSolidColourMix(0.0f);
}

void Component::setSettings(const Controls::TerrainCameraSettings& settings) {
    if (auto* terrain = terrainCamera()) {
        terrain->applySettings(settings);
        return;
    }
    makeTerrainCamera(settings);
    setSolidColourMix(0.0f);
}

void Component::makeTerrainCamera(const Controls::TerrainCameraSettings& settings) {
    auto terrain = std::make_shared<Controls::TerrainCamera>(window, &display.heightCache, glm::vec2(worldSize));
    // Pairs the component's signals with the new camera's. Listeners connect to the component, so
    // they stay connected when the camera is replaced.
    const struct {
        Util::Signal<bool>& ours;
        Util::Signal<bool>& its;
    } flags[] = {
        {pannedDown, terrain->pannedDown},     {pannedLeft, terrain->pannedLeft},
        {pannedRight, terrain->pannedRight},   {pannedUp, terrain->pannedUp},
        {rotatedLeft, terrain->rotatedLeft},   {rotatedRight, terrain->rotatedRight},
        {topDownToggled, terrain->topDownToggled},
    };
    for (const auto& flag : flags)
        flag.ours.proxyFrom(*this, flag.its);
    zoomed.proxyFrom(*this, terrain->zoomed);
    dragged.proxyFrom(*this, terrain->dragged);
    camera = terrain;
    terrain->applySettings(settings);
    terrain->setMaxHeight(float(worldSize.x));
    terrain->step(Simulation::Data::TimeElapsed::fixedFrame());
}

void Component::useFlyingCamera() {
    // Needs a current camera, which the constructor and reset provide by starting in Terrain mode.
    const glm::vec3 eye = camera->getEyePosition();
    // The eye may hang outside the world: x = -50 starts the flight at x = 0, on the edge.
    const float x = std::clamp(eye.x, 0.0f, float(worldSize.x));
    const float z = std::clamp(eye.z, 0.0f, float(worldSize.y));
    const auto* terrain = terrainCamera();
    // The flying heading lies a quarter turn behind the terrain yaw, so a yaw of pi becomes pi /
    // 2. It is read here because the terrain camera is replaced below.
    const float heading = terrain ? terrain->getYaw() - float(M_PI / 2.0) : 0.0f;
    auto flying = std::make_shared<Controls::FlyingCamera>(window, display.heightCache, display.extras, worldSize);
    flying->placeAt({x, landHeight(x, z) + flyingStartHeight, z});
    flying->setHeading(heading);
    camera = std::move(flying);
    setSolidColourMix(1.0f);
}

// A save can hold fewer than two view points: then the player stays on the
// terrain camera with the interface back, rather than in a hidden interface
// with the error unhandled.
bool Component::useMotionCamera() {
    setInterfaceVisible(false);
    try {
        auto motion = std::make_shared<Controls::MotionCamera>(window, motionWindow.viewPoints);
        motion->finished.connect(*this, [this](const bool&) { stopSpecialMode(); });
        // Reached only once the motion camera is built, so a failure leaves the old camera in
        // place.
        camera = std::move(motion);
        return true;
    } catch (const Exception& error) {
        Util::reportError(error.what());
        setInterfaceVisible(true);
        // From Terrain mode this returns at once, as the old camera is still there; from a flight
        // it makes a terrain camera.
        setCameraMode(CameraMode::Terrain);
        return false;
    }
}

void Component::pushEscapeHandler() {
    // A listener of its own lets the Escape handler be removed without touching the component's
    // other connections.
    escapeListener = std::make_unique<Util::Listener>();
    window.getInput().escape.connect(*escapeListener, [this](const bool&) {
        stopSpecialMode();
        return true;
    });
}

void Component::setInterfaceVisible(bool visible) {
    // Without a registered interface there is nothing to hide or show.
    if (auto* interface = registry.find<GameUI::Component>())
        interface->setVisible(visible);
}

void Component::showNormalDisplay() {
    if (auto* interface = registry.find<GameUI::Component>())
        if (auto* sidebar = interface->sidebar())
            sidebar->showNormalDisplay();
}

// How much of the frame's background is the sky's solid colour rather than
// the scene's average colour.
void Component::setSolidColourMix(float value) { display.solidColourMix = value; }

void Component::update(const Simulation::Data::TimeElapsed& time) {
    // Held for the step: the motion camera's last step switches it away.
    const std::shared_ptr<Controls::Camera> stepping = camera;
    if (stepping)
        stepping->step(time);
    // Looked up after the step, which may have replaced the camera.
    const auto* terrain = terrainCamera();
    // A pitch of 0 gives the full solid colour, 0.2 gives 0.65, and from about 0.57 on none is
    // left. A flight keeps the 1 set when it began.
    if ((mode == CameraMode::Terrain || mode == CameraMode::Cinematic) && terrain)
        setSolidColourMix(std::clamp(1.0f - pitchToSolidColour * terrain->getPitch(), 0.0f, 1.0f));
}

void Component::setCameraEnabled(bool enabled) {
    // The flag is set on the current camera alone and is not carried over to one made later.
    camera->enabled = enabled;
    if (auto* flying = flyingCamera())
        flying->paused = !enabled;
}

glm::vec3 Component::getLandPosition(glm::vec2 screenPosition) { return camera->landPosition(screenPosition); }

void Component::setCameraPosition(glm::vec2 point, float distance) {
    // Switching first makes sure there is a terrain camera to turn. The point's y is the world's
    // z.
    setCameraMode(CameraMode::Terrain);
    if (auto* terrain = terrainCamera())
        terrain->face(0, {point.x, landHeight(point.x, point.y), point.y}, distance, 60.0f);
}

void Component::motionCameraStart(bool) {
    setCameraMode(CameraMode::Motion);
    // Refused: the view points stay in front of the player to be mended.
    if (mode != CameraMode::Motion)
        return;
    // Done only after the switch has succeeded, so a refused start leaves the window open and adds
    // no Escape handler.
    motionWindow.setVisible(false);
    pushEscapeHandler();
}

// The common way out for Escape, the Exit button and the end of the playback. Switching to Terrain
// takes over the view the motion camera had reached.
void Component::stopSpecialMode() {
    escapeListener.reset();
    setInterfaceVisible(true);
    setCameraMode(CameraMode::Terrain);
    showNormalDisplay();
}

void Component::reset() {
    // With the camera gone, setCameraMode builds a new one at the default view even when the mode
    // is Terrain already.
    camera.reset();
    setCameraMode(CameraMode::Terrain);
    showNormalDisplay();
}

void Component::setViewPointFromCamera(int index) {
    // Only a terrain camera has settings to copy; with another kind the press is ignored. The
    // point's duration is replaced too, by 10 seconds.
    const auto* terrain = terrainCamera();
    if (terrain)
        motionWindow.setViewPoint({terrain->getSettings(), Util::Time::fromSeconds(10.0)}, index);
}

bool Component::onKeyDown(const Util::Input::Combination& keys) {
    // Compared first, so these keys win over a camera reset mapped to the same combination.
    if (keys == motionWindowKeys) {
        motionWindow.setVisible(!motionWindow.isVisible());
        return true;
    }
    if (keys == Util::Input::mappings().at(Util::Input::Action::CameraReset)) {
        reset();
        return true;
    }
    return false;
}

} // namespace Games::Components::Camera

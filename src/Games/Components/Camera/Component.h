#pragma once

#include "Util/Cameras/MotionCameraViewPoint.h"
#include "Games/Components/Camera/CameraMode.h"
#include "Games/Components/Camera/MotionGUI.h"
#include "Games/Components/Component.h"
#include "Games/Components/GameUI/CameraModeSwitch.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Controls {
class Camera;
class FlyingCamera;
class TerrainCamera;
} // namespace Controls
namespace Display {
class Manager;
}
namespace Graphics {
class Window;
}
namespace Simulation::Worlds {
class World;
}
namespace Util::Input {
struct Combination;
}

namespace Games::Components::Camera {

// Owns the play mode's current camera and switches between the camera modes:
// hands every new camera to the display, steps it once a frame, passes the
// terrain camera's signals on for the tutorials and keeps the motion camera's
// view points.
class Component : public Games::Components::Component, public Util::Listener {
public:
    using ViewPoint = Controls::MotionCameraViewPoint;

    // Needs the world, the display manager and the window in the registry.
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void update(const Simulation::Data::TimeElapsed& time) override;

    void setCameraMode(CameraMode mode);
    CameraMode getCameraMode() const { return mode; }
    void setCameraEnabled(bool enabled);
    glm::vec3 getLandPosition(glm::vec2 screenPosition);
    // Flies the terrain camera to look at the point from the south at 60 degrees.
    void setCameraPosition(glm::vec2 point, float distance);
    // The motion window's view points, which saves keep.
    const std::vector<ViewPoint>& getViewPoints() const { return motionWindow.viewPoints; }
    void setViewPoints(const std::vector<ViewPoint>& points) { motionWindow.viewPoints = points; }
    // Places the camera as the settings say (a scenario's starting view):
    // the terrain camera takes them, made anew when another camera is on.
    void setSettings(const Controls::TerrainCameraSettings& settings);
    void motionCameraStart(bool);
    void stopSpecialMode();
    void reset();
    void setViewPointFromCamera(int index);

    Controls::Camera* getCamera() const { return camera.get(); }
    bool isMotionWindowVisible() const { return motionWindow.isVisible(); }
    MotionGUI& getMotionWindow() { return motionWindow; }

    Util::Signal<bool> pannedDown, pannedLeft, pannedRight, pannedUp;
    Util::Signal<float> zoomed;
    Util::Signal<glm::vec3> dragged;
    Util::Signal<bool> rotatedLeft, rotatedRight, topDownToggled;

private:
    // What the HUD's view buttons see of the component.
    class ModeSwitch : public GameUI::CameraModeSwitch {
    public:
        explicit ModeSwitch(Component& owner) : owner(owner) {}
        void setCameraMode(int value) override { owner.setCameraMode(CameraMode(value)); }
        int getCameraMode() const override { return int(owner.getCameraMode()); }

    private:
        Component& owner;
    };

    float landHeight(float x, float z) const;
    Controls::TerrainCamera* terrainCamera() const;
    Controls::FlyingCamera* flyingCamera() const;
    void useTerrainCamera();
    void makeTerrainCamera(const Controls::TerrainCameraSettings& settings);
    void useFlyingCamera();
    bool useMotionCamera();
    void pushEscapeHandler();
    void setInterfaceVisible(bool visible);
    void showNormalDisplay();
    void setSolidColourMix(float value);
    bool onKeyDown(const Util::Input::Combination& keys);

    Util::ObjectRegistry& registry;
    Simulation::Worlds::World& world;
    Display::Manager& display;
    Graphics::Window& window;
    ModeSwitch modeSwitch{*this};
    std::shared_ptr<Controls::Camera> camera;
    CameraMode mode = CameraMode::Terrain;
    // The extent of the world in world units.
    glm::ivec2 worldSize;
    // Drawn as a child of the component, hidden until left Alt + c.
    MotionGUI motionWindow;
    // Holds the Escape handler of the motion and cinematic modes.
    std::unique_ptr<Util::Listener> escapeListener;
};

} // namespace Games::Components::Camera

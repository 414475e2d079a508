#pragma once

#include "Controls/Camera.h"
#include "Util/Cameras/TerrainCameraSettings.h"
#include "Util/Services/Service.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace Graphics {
class Window;
}
namespace Kit {
class CameraPersp;
class MouseEvent;
} // namespace Kit
namespace Simulation::Tools {
class HeightProvider;
}
namespace Util {
template <typename T>
class Animation;
}
namespace Util::Input {
struct Combination;
}

namespace Controls {

// The camera of normal play: hovers over the land, pans with keys and the
// left mouse button, turns with keys and the middle button, orbits the land
// point at the screen's centre in eighths of a turn and zooms toward the
// cursor. Every frame it sends the ray under the cursor to the object service.
class TerrainCamera : public Camera, public Util::Listener, public virtual Util::Services::Service {
public:
    using Settings = TerrainCameraSettings;

    // Without a height provider the land lies at height 0 everywhere.
    TerrainCamera(Graphics::Window& window, Simulation::Tools::HeightProvider* heightProvider, glm::vec2 worldSize);
    ~TerrainCamera() override;

    void step(const Simulation::Data::TimeElapsed& elapsed) override;
    Kit::Ray generateRay(glm::vec2 screenPosition) const override;
    const Kit::Camera& getCinderCamera() const override;
    void lookAt(int direction, bool topDown, const glm::vec3& centre, float distance) override;
    glm::vec3 getEyePosition() const override { return eye; }
    glm::vec3 getViewDirection() const override;
    glm::ivec3 getCameraOffset() const override { return cameraOffset; }
    // The smaller of the height above the land and the distance to the land
    // point at the screen's centre: what the pan speed scales with.
    virtual float getDistance() const { return distance; }
    glm::vec3 landPosition(glm::vec2 screenPosition) override;

    void face(int direction, const glm::vec3& centre, float distance, float pitchDegrees);
    // The settings' clip planes are not taken: a view stored with odd planes
    // would otherwise clip the land away.
    void applySettings(const Settings& settings);
    Settings getSettings() const;
    void useStandardDepth();
    // The current view as source lines, for pasting a view into a scenario;
    // on standard error, as the other developer dumps.
    void printSettings() const;

    float getPitch() const { return pitch; }
    float getYaw() const { return yaw; }
    // The greatest height above the land that zooming reaches.
    void setMaxHeight(float value) { maxHeight = value; }

    // For a camera whose picture fills only a part of a page rather than the
    // window: the page hands the pointer on in the picture's own pixels (from
    // its top left), so the window's pointer is no longer read. The size is
    // the picture's, for its shape and for turning pixels into rays.
    void showInPicture(glm::ivec2 size);
    void pointerMoved(glm::ivec2 position) { mousePosition = position; }
    // A drag with the left button pans, with the middle button turns; true
    // when the camera took it.
    bool pointerDragged(Kit::MouseEvent& event) { return onDrag(event); }
    bool wheelTurned(Kit::MouseEvent& event) { return onWheel(event); }

    Util::Signal<bool> pannedDown, pannedLeft, pannedRight, pannedUp;
    Util::Signal<float> zoomed;
    Util::Signal<glm::vec3> dragged;
    Util::Signal<bool> rotatedLeft, rotatedRight;
    // Kept for listeners of the full set; the camera itself never raises it.
    Util::Signal<bool> topDownToggled;

private:
    float landHeight(float x, float z) const;
    glm::vec3 back() const { return Settings::backVector(yaw, pitch); }
    glm::vec2 windowSize() const;
    glm::vec2 normalisedMouse() const;
    // (0, 0) at the picture's lower left, (1, 1) at its upper right.
    glm::vec2 normalised(glm::ivec2 pixel) const;

    void stepOrbit(const Simulation::Data::TimeElapsed& elapsed);
    void stepZoom();
    void relaxZoom();
    void holdZoom();
    void zoomTowardCursor();
    bool stepKeys();
    void turnWithKeys();
    void readPans(float speed);
    void keepAboveLand(bool moved);
    void updateKitCamera();
    void broadcastRay() const;

    void orbit(bool right);
    bool onKeyDown(const Util::Input::Combination& combination);
    bool onKeyUp(const Util::Input::Combination& combination);
    bool onDrag(Kit::MouseEvent& event);
    bool onWheel(Kit::MouseEvent& event);
    void dragPan(glm::ivec2 previous);
    void turn(glm::ivec2 previous);

    Graphics::Window& window;
    Simulation::Tools::HeightProvider* heightProvider;
    std::string listenerName;
    std::shared_ptr<Kit::CameraPersp> kitCamera;
    std::shared_ptr<Util::Animation<float>> orbitAnimation;

    glm::vec3 eye{0.0f};
    glm::vec3 lookAtPoint{0.0f};
    glm::vec3 centre{8192.0f, 0.0f, 4096.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 dragMove{0.0f};
    glm::vec3 orbitOffset{0.0f};
    glm::ivec3 cameraOffset{0};
    glm::ivec2 mousePosition{0};
    // Zero while the picture is the whole window.
    glm::ivec2 pictureSize{0};
    // x1, z1, x2, z2: the eye's x and z stay inside.
    glm::vec4 bounds;

    bool autoZoom = false;
    bool heldZoom = false;
    bool zoomIn = false;
    // The zoom keys' combinations, read on the first release and kept.
    std::shared_ptr<Util::Input::Combination> zoomInKeys, zoomOutKeys;

    float distance = 1024.0f;
    float zoom = 1.0f;
    float yaw = 0.0f;
    float targetYaw = 0.0f;
    float orbitStartYaw = 0.0f;
    float pitch = 0.7853982f;
    float nearClip = 0.025f;
    float farClip = 65536.0f;
    float minHeight = 0.15f;
    float maxHeight = 32768.0f;
    float heightAboveLand = 0.0f;
};

} // namespace Controls

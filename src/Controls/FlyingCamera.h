#pragma once

#include "Controls/Camera.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Display::Extras {
class Manager;
}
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
namespace Util::Input {
class Manager;
}
namespace phi {
struct Airplane;
}

namespace Controls {

// Flies an aircraft over the world with the fly_* keys and follows it from
// behind; the mouse turns the view around it. The flight model works in
// metres, four to a world unit.
class FlyingCamera : public Camera {
public:
    // The aircraft is shown as the "eagle" extra while the camera lives. The
    // world size is not read.
    FlyingCamera(Graphics::Window& window, Simulation::Tools::HeightProvider& heightProvider,
                 Display::Extras::Manager& extras, glm::ivec2 worldSize);
    ~FlyingCamera() override;
    FlyingCamera(const FlyingCamera&) = delete;
    FlyingCamera& operator=(const FlyingCamera&) = delete;

    void step(const Simulation::Data::TimeElapsed& elapsed) override;
    Kit::Ray generateRay(glm::vec2 screenPosition) const override;
    const Kit::Camera& getCinderCamera() const override;
    // The view always follows the aircraft.
    void lookAt(int, bool, const glm::vec3&, float) override {}
    glm::vec3 getEyePosition() const override { return eye; }
    glm::vec3 getViewDirection() const override;
    glm::ivec3 getCameraOffset() const override { return cameraOffset; }
    glm::vec3 landPosition(glm::vec2 screenPosition) override;

    // Over a world point, at least 16 world units above the surface there.
    void placeAt(glm::vec3 worldPoint);
    // Radians; keeps the aircraft's speed.
    void setHeading(float angle);
    void update();

    const phi::Airplane& getAircraft() const { return *aircraft; }
    phi::Airplane& getAircraft() { return *aircraft; }
    glm::vec3 getTarget() const { return target; }
    glm::vec3 getBackOffset() const { return backOffset; }
    float getYawOffset() const { return yawOffset; }
    float getPitchOffset() const { return pitchOffset; }
    const std::string& getListenerName() const { return listenerName; }
    std::int64_t getEagleExtraId() const { return eagleExtraId; }

    // While true the aircraft hangs still; the view still follows and turns.
    bool paused = false;

    // How much of the stick is kept from one frame to the next, for every
    // flying camera; the developer page tunes it.
    static float controlInertia;

    static constexpr float flightUnitsPerWorldUnit = 4.0f;

private:
    float heightAt(float x, float z) const;
    glm::vec2 stickFromKeys() const;
    void fly();
    void follow();
    void rescueFromBelowTheSurface();
    // Leaves the offset alone when the aircraft has no velocity to settle behind.
    void settleBehind(glm::vec3 velocity, float distance, float weight);
    bool mouseMove(Kit::MouseEvent& event);
    bool mouseDrag(Kit::MouseEvent& event);

    Graphics::Window& window;
    Simulation::Tools::HeightProvider& heightProvider;
    glm::vec3 eye{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 backOffset{0.0f};
    float nearClip = 0.1f;
    float yawOffset = 0.0f;
    float pitchOffset = 0.0f;
    std::shared_ptr<Kit::CameraPersp> camera;
    std::string listenerName;
    glm::ivec2 lastMouse{0};
    std::unique_ptr<phi::Airplane> aircraft;
    Display::Extras::Manager& extras;
    std::int64_t eagleExtraId = 0;
    glm::ivec3 cameraOffset{0};
    Util::Input::Manager& input;
};

} // namespace Controls

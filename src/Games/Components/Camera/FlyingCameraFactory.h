#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace Controls {
class Camera;
}
namespace Display {
class Manager;
}
namespace Graphics {
class Window;
}

namespace Games::Components::Camera {

// Where the camera component wants its flying camera: made over the display's
// heights and extras, placed at the start and turned to the heading.
struct FlyingCameraRequest {
    Graphics::Window& window;
    Display::Manager& display;
    glm::vec2 worldSize;
    glm::vec3 start;
    float heading;
};

struct FlyingCameraHandle {
    std::shared_ptr<Controls::Camera> camera;
    // Stops and restarts the flight while the player is in a menu.
    std::function<void(bool paused)> setPaused;
};

using FlyingCameraFactory = std::function<FlyingCameraHandle(const FlyingCameraRequest&)>;

// Filled by the flight model's side of the game; empty while no flying camera
// is built in, and the component then stays where it is.
FlyingCameraFactory& flyingCameraFactory();

} // namespace Games::Components::Camera

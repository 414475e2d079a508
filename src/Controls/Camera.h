#pragma once

#include "Controls/Control.h"
#include "Display/LandPositionProvider.h"
#include "Platform/Kit/Camera.h"
#include "Platform/Kit/Ray.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Controls {

// A control the display can draw with. The display subtracts the camera's
// integer render origin from world positions before drawing, so positions far
// from the map's corner keep their precision in single floats.
class Camera : public Control, public Display::LandPositionProvider {
public:
    // The ray from the eye through a normalised screen position, in world
    // coordinates.
    virtual Kit::Ray generateRay(glm::vec2 screenPosition) const = 0;
    ~Camera() override = default;
    // Placed relative to the render origin (getCameraOffset).
    virtual const Kit::Camera& getCinderCamera() const = 0;
    // Looks at the centre from compass direction 0 to 7 (yaw direction x pi/4),
    // from straight above when topDown, else at 45 degrees.
    virtual void lookAt(int direction, bool topDown, const glm::vec3& centre, float distance) = 0;
    virtual glm::vec3 getEyePosition() const { return glm::vec3(0.0f); }
    virtual glm::vec3 getViewDirection() const { return glm::vec3(1.0f, 0.0f, 0.0f); }
    virtual glm::ivec3 getCameraOffset() const { return glm::ivec3(0); }

    // False: the camera ignores the mouse and keys.
    bool enabled = true;
    // False: the camera's step does nothing at all.
    bool active = true;
    // Set by the display once it draws with this camera.
    bool useCameraOffset = false;
};

} // namespace Controls

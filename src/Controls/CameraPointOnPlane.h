#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Controls {

class Camera;

// Where the view ray through a normalised screen position meets the
// horizontal plane at the height; a point behind the eye is returned too.
// A ray parallel to the plane gives (0, height, 0).
glm::vec3 cameraPointOnPlane(const Camera& camera, glm::vec2 screenPosition, float height = 0.0f);

} // namespace Controls

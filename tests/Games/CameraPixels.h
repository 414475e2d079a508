#pragma once

#include "Controls/Camera.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace CameraPixels {

// Where a world point lands in a window of `window` pixels through a play
// camera, in pixels from the top left.
inline glm::ivec2 pixelAt(const Controls::Camera& camera, glm::vec3 world, glm::ivec2 window) {
    const Kit::Camera& placed = camera.getCinderCamera();
    const glm::vec4 clip = placed.getProjectionMatrix() * placed.getViewMatrix() *
                           glm::vec4(world - glm::vec3(camera.getCameraOffset()), 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(window.x)), int((0.5f - ndc.y * 0.5f) * float(window.y))};
}

} // namespace CameraPixels

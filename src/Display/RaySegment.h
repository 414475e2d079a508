#pragma once

#include <glm/vec3.hpp>

namespace Display {

// A straight line in the scene with a line width of its own: the objects
// display's debug ray and the timeline's frame markers.
struct RaySegment {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float width = 1.0f;
};

RaySegment& initRaySegment(RaySegment& segment, glm::vec3 start, glm::vec3 end, float width);

// Draws with the caller's program, colour and matrices. The width stays set
// afterwards for whatever the caller draws next.
void drawRaySegment(const RaySegment& segment);

} // namespace Display

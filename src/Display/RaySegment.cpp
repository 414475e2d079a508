#include "Display/RaySegment.h"

#include "Platform/Kit/gl/Draw.h"

#include <epoxy/gl.h>

namespace Display {

RaySegment& initRaySegment(RaySegment& segment, glm::vec3 start, glm::vec3 end, float width) {
    segment.start = start;
    segment.end = end;
    segment.width = width;
    return segment;
}

void drawRaySegment(const RaySegment& segment) {
    // Markers come by the hundred at one width: the state change is skipped
    // when nothing would change.
    GLfloat current = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &current);
    if (current != segment.width)
        glLineWidth(segment.width);
    Kit::gl::drawLine(segment.start, segment.end);
}

} // namespace Display

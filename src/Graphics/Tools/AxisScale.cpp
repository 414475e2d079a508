/*
 * Draws six rulers out of one origin, each as a white axis line, blue minor ticks and black major
 * ticks.
 */
#include "Graphics/Tools/AxisScale.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

namespace Graphics::Tools {

AxisScale::AxisScale(glm::vec3 origin) : origin(origin) {}

void AxisScale::draw() {
    if (!visible)
        return;
    const float unit = mode != QUARTER_UNITS ? 1.0f : 0.25f;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The second vector is the direction the ticks run in, so it must be perpendicular to the
    // axis.
    drawAxis(y, x, unit);
    drawAxis(-y, x, unit);
    drawAxis(x, y, unit);
    drawAxis(-x, y, unit);
    drawAxis(z, y, unit);
    drawAxis(-z, y, unit);
}

void AxisScale::drawAxis(glm::vec3 direction, glm::vec3 tick, float unit) const {
    {
        Kit::gl::ScopedColor white(1, 1, 1, 1);
        glLineWidth(4.0f);
        // length counts units, not world units: 100 quarter units make an axis 25 long.
        Kit::gl::drawLine(origin, origin + float(length) * unit * direction);
    }
    {
        Kit::gl::ScopedColor blue(0, 127 / 255.0f, 1, 1);
        // Tens are left to the major ticks below: a length of 100 gives 90 minor and 10 major
        // ticks.
        for (int i = 1; i < length; ++i) {
            if (i % 10 == 0)
                continue;
            const glm::vec3 c = origin + float(i) * unit * direction;
            Kit::gl::drawLine(c - 0.5f * unit * tick, c + 0.5f * unit * tick);
        }
    }
    Kit::gl::color(0, 0, 0, 1);
    for (int i = 10; i <= length; i += 10) {
        const glm::vec3 c = origin + float(i) * unit * direction;
        Kit::gl::drawLine(c - unit * tick, c + unit * tick);
    }
}

} // namespace Graphics::Tools

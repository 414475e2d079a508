#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

namespace Graphics::Tools {

// A ruler around a point: six axes with a minor tick every unit and a major
// tick every ten, for judging sizes in the scene.
class AxisScale {
public:
    enum Mode : int32_t {
        // A unit is a quarter of a world unit.
        QUARTER_UNITS = 0,
        WHOLE_UNITS = 1,
    };

    explicit AxisScale(glm::vec3 origin);
    virtual ~AxisScale() = default;

    // Leaves the line width at 4 and the draw colour at opaque black.
    virtual void draw();

    glm::vec3 origin;
    int32_t length = 100;
    Mode mode = WHOLE_UNITS;
    bool visible = true;

private:
    void drawAxis(glm::vec3 direction, glm::vec3 tick, float unit) const;
};

} // namespace Graphics::Tools

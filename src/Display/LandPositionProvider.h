#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Display {

// Which point of the land lies under a screen position, given normalised:
// (0, 0) is the window's lower left corner and (1, 1) its upper right.
class LandPositionProvider {
public:
    virtual glm::vec3 landPosition(glm::vec2 screenPosition) = 0;

protected:
    ~LandPositionProvider() = default;
};

} // namespace Display

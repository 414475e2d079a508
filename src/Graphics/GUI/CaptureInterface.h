#pragma once

#include "Graphics/GUI/Interface.h"

#include <glm/vec3.hpp>

namespace Graphics::GUI {

// The size and eye point of a capture, kept for the developer to edit.
class CaptureInterface : public Interface {
public:
    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

    int captureSize = 1024;
    glm::vec3 eyePoint{128, 1024, 128};
};

} // namespace Graphics::GUI

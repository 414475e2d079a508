#pragma once

#include "Graphics/GUI/Interface.h"

#include <string>

namespace Graphics::GUI {

// The "Debug Information" window: a tree of what the game describes of itself.
// Nothing describes itself yet, so its root is an empty group.
class DebugInterface : public Interface {
public:
    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

    const std::string rootName = "nothing";
};

} // namespace Graphics::GUI

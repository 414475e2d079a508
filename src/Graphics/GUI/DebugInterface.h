#pragma once

#include "Graphics/GUI/Interface.h"
#include "Util/DebugInfo.h"

#include <string>

namespace Graphics::GUI {

// The "Debug Information" window: a tree of what the game describes of itself,
// drawn from its root entry every frame. The root starts as an empty group.
class DebugInterface : public Interface {
public:
    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

    Util::DebugInfo root = Util::DebugInfo::group("nothing");
};

} // namespace Graphics::GUI

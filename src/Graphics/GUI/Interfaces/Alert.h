#pragma once

#include "Graphics/GUI/Interface.h"

#include <imgui.h>

#include <string>

namespace Graphics::GUI::Interfaces {

// A centred message with a "Close" button that hides it. It is centred with
// the size the last alert of the process had when drawn.
class Alert : public Interface {
public:
    explicit Alert(std::string windowName);

    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

    static ImVec2& lastAlertSize();

    std::string message;

private:
    std::string windowName;
    ImVec2 closeButtonSize{50, 20};
};

} // namespace Graphics::GUI::Interfaces

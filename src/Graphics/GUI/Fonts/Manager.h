#pragma once

#include "Graphics/GUI/ImGui/Options.h"

#include <vector>

namespace Graphics::GUI::Fonts {

// The fonts of the developer windows. The keys are the names the windows ask
// for; the files are DejaVu faces that ship with the system.
class Manager {
public:
    static Manager& instance();

    std::vector<ImGui::FontEntry> fontList() const;

private:
    Manager() = default;
};

} // namespace Graphics::GUI::Fonts

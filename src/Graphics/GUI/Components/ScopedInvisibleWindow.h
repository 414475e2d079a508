#pragma once

#include "Graphics/GUI/ImGui/Scoped.h"

namespace Graphics::GUI::Components {

// A window without background, margin, border or title that fits its contents.
class ScopedInvisibleWindow {
public:
    ScopedInvisibleWindow(const char* name, ImGuiWindowFlags flags);
    virtual ~ScopedInvisibleWindow();
    ScopedInvisibleWindow(const ScopedInvisibleWindow&) = delete;
    ScopedInvisibleWindow& operator=(const ScopedInvisibleWindow&) = delete;

private:
    ImGui::ScopedStyleColor background{ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0)};
    ImGui::ScopedWindowPadding padding{ImVec2(0, 0)};
    ImGui::ScopedWindowBorderSize border{0.0f};
};

} // namespace Graphics::GUI::Components

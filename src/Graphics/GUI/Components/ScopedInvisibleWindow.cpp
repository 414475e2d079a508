#include "Graphics/GUI/Components/ScopedInvisibleWindow.h"

namespace Graphics::GUI::Components {

ScopedInvisibleWindow::ScopedInvisibleWindow(const char* name, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowSize(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::Begin(name, nullptr,
                 flags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

// The guards pop after End, in the reverse order of their pushes.
ScopedInvisibleWindow::~ScopedInvisibleWindow() { ImGui::End(); }

} // namespace Graphics::GUI::Components

#pragma once

#include <imgui.h>

namespace Graphics::GUI::Components {

// Begins a Dear ImGui window for the block and ends it whatever Begin returned.
class ScopedWindow {
public:
    explicit ScopedWindow(const char* name, bool* open = nullptr, ImGuiWindowFlags flags = 0) {
        ImGui::Begin(name, open, flags);
    }
    virtual ~ScopedWindow() { ImGui::End(); }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
};

} // namespace Graphics::GUI::Components

/*
 * Ties a Dear ImGui push, or a window's begin, to a C++ block: the constructor opens it and the
 * destructor closes it, also on an early return or exception. Dear ImGui wants the reverse order
 * when closing, which nested locals give by themselves. A guard needs a name, as an unnamed
 * temporary would close at once.
 */
#pragma once

#include <imgui.h>

// Guards that push Dear ImGui state for the length of a block.
namespace ImGui {

struct ScopedWindow {
    // Begin's result is ignored because End has to follow it even when the window is collapsed.
    explicit ScopedWindow(const char* name) { Begin(name, nullptr, 0); }
    ~ScopedWindow() { End(); }
    // A copy would call End a second time for one Begin.
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
};

struct ScopedStyleColor {
    ScopedStyleColor(ImGuiCol index, const ImVec4& colour) { PushStyleColor(index, colour); }
    ~ScopedStyleColor() { PopStyleColor(1); }
    ScopedStyleColor(const ScopedStyleColor&) = delete;
    ScopedStyleColor& operator=(const ScopedStyleColor&) = delete;
};

struct ScopedWindowBorderSize {
    explicit ScopedWindowBorderSize(float size) { PushStyleVar(ImGuiStyleVar_WindowBorderSize, size); }
    ~ScopedWindowBorderSize() { PopStyleVar(1); }
    ScopedWindowBorderSize(const ScopedWindowBorderSize&) = delete;
    ScopedWindowBorderSize& operator=(const ScopedWindowBorderSize&) = delete;
};

struct ScopedWindowPadding {
    explicit ScopedWindowPadding(const ImVec2& padding) { PushStyleVar(ImGuiStyleVar_WindowPadding, padding); }
    ~ScopedWindowPadding() { PopStyleVar(1); }
    ScopedWindowPadding(const ScopedWindowPadding&) = delete;
    ScopedWindowPadding& operator=(const ScopedWindowPadding&) = delete;
};

struct ScopedId {
    explicit ScopedId(const char* text) { PushID(text); }
    explicit ScopedId(int value) { PushID(value); }
    ~ScopedId() { PopID(); }
    ScopedId(const ScopedId&) = delete;
    ScopedId& operator=(const ScopedId&) = delete;
};

} // namespace ImGui

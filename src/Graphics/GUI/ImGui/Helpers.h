#pragma once

#include <imgui.h>

#include <string>
#include <vector>

// Standard-library overloads of a few Dear ImGui widgets.
namespace ImGui {

bool Combo(const char* label, int* currentIndex, const std::vector<std::string>& items);
// The text can grow by at most 127 characters in one edit.
bool InputText(const char* label, std::string* text);
bool InputTextMultiline(const char* label, std::string* text, const ImVec2& size = ImVec2(0, 0));
// A developer-window frame is open to draw into (there is none before the
// first one the kit opens, nor between a render and the next frame).
bool WithinFrame();

} // namespace ImGui

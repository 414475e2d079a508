/*
 * Lets Dear ImGui's combo and text widgets work on std::vector and std::string, through a row
 * callback and by editing a zero-filled copy of the text.
 */
#include "Graphics/GUI/ImGui/Helpers.h"

#include <imgui_internal.h>

namespace ImGui {

namespace {

bool itemOf(void* data, int index, const char** text) {
    // The items are read in place, so the text pointer holds only while the caller's vector stays
    // unchanged.
    const auto& items = *static_cast<const std::vector<std::string>*>(data);
    if (index < 0 || index >= int(items.size()))
        return false;
    *text = items[size_t(index)].c_str();
    return true;
}

// Edits a copy with room for the given growth and writes it back on change.
template <typename Edit>
bool editInBuffer(std::string* text, size_t room, Edit edit) {
    // With room 128, a 5-character text gets 133 bytes: 132 characters and the closing zero.
    std::vector<char> buffer(text->size() + room, '\0');
    text->copy(buffer.data(), text->size());
    const bool changed = edit(buffer.data(), buffer.size());
    if (changed)
        *text = buffer.data();
    // This acts on the last item submitted, so it must directly follow the edit.
    SetItemAllowOverlap();
    return changed;
}

} // namespace

bool Combo(const char* label, int* currentIndex, const std::vector<std::string>& items) {
    return Combo(label, currentIndex, itemOf, const_cast<std::vector<std::string>*>(&items), int(items.size()));
}

bool InputText(const char* label, std::string* text) {
    return editInBuffer(text, 128, [&](char* data, size_t size) { return InputText(label, data, size, 0); });
}

bool InputTextMultiline(const char* label, std::string* text, const ImVec2& size) {
    return editInBuffer(text, 16384,
                        [&](char* data, size_t bytes) { return InputTextMultiline(label, data, bytes, size, 0); });
}

bool WithinFrame() {
    const ImGuiContext* context = GetCurrentContext();
    return context && context->WithinFrameScope;
}

} // namespace ImGui

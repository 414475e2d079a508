/*
 * Fills in option defaults: a nameless font takes its file's stem, and the window stays null
 * without an app.
 */
#include "Graphics/GUI/ImGui/Options.h"

#include "Platform/Kit/App.h"

namespace ImGui {

FontEntry::FontEntry(std::filesystem::path file, float pixels, std::string fontName)
    : path(std::move(file)), size(pixels), name(std::move(fontName)) {
    if (name.empty())
        name = path.stem().string();
}

Options::Options() {
    if (auto* app = Kit::App::get())
        window = app->getWindow().get();
}

Options& Options::fonts(std::vector<FontEntry> list) {
    fontList = std::move(list);
    mergeFonts = false;
    return *this;
}

const ImWchar* Options::getFontGlyphRanges(const std::string& name) const {
    // An unknown name and an empty list both give null; otherwise the pointer is into the map's
    // own vector.
    const auto found = fontGlyphRanges.find(name);
    return found == fontGlyphRanges.end() || found->second.empty() ? nullptr : found->second.data();
}

} // namespace ImGui

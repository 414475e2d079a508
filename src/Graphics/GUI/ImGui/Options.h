#pragma once

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Kit {
class Window;
}

namespace ImGui {

// One font to load: its file, its pixel size, and the name callers ask for it
// by. The name is the file's stem unless the font stands in for another one.
struct FontEntry {
    std::filesystem::path path;
    float size = 0;
    std::string name;

    FontEntry(std::filesystem::path path, float size, std::string name = {});
};

// What the developer-window context is initialised with.
struct Options {
    Options();

    // Sets the font list; fonts given this way are separate, never merged.
    Options& fonts(std::vector<FontEntry> list);
    // The stored code points of a font (pairs closed by a zero), or null.
    const ImWchar* getFontGlyphRanges(const std::string& name) const;

    bool autoRender = true;
    ImGuiStyle style;
    bool mergeFonts = true;
    std::vector<FontEntry> fontList;
    std::map<std::string, std::vector<ImWchar>> fontGlyphRanges;
    Kit::Window* window = nullptr;
};

} // namespace ImGui

#pragma once

#include "Graphics/GUI/ImGui/Context.h"
#include "Platform/Kit/Font.h"

#include <memory>

// A developer-window context of its own for one test: no window, one small
// font per size asked for, its frame opened at the given size.
inline std::unique_ptr<ImGui::Context> makeTestContext(glm::ivec2 size, std::vector<float> sizes = {13.0f}) {
    auto context = std::make_unique<ImGui::Context>();
    ImGui::Options options;
    options.window = nullptr;
    options.autoRender = false;
    std::vector<ImGui::FontEntry> fonts;
    for (float pixels : sizes)
        fonts.emplace_back(Kit::Font::findFile("DejaVu Sans"), pixels, "HelveticaNeueMed");
    options.fonts(fonts);
    // Basic Latin keeps the atlas small.
    options.fontGlyphRanges["HelveticaNeueMed"] = {0x20, 0x7E, 0};
    context->initialize(options);
    context->makeCurrent();
    context->resize(size);
    return context;
}

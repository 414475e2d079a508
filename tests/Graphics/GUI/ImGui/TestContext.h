#pragma once

#include "Graphics/GUI/ImGui/Context.h"
#include "Platform/Kit/Font.h"
#include "Support/TempFolder.h"

#include <cstdlib>
#include <memory>
#include <string>

// Points the player's folder at a temporary one while it lives.
class TestUserFolder {
public:
    TestUserFolder() {
        const char* old = std::getenv("XDG_DATA_HOME");
        had = old != nullptr;
        previous = had ? old : "";
        setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    }
    ~TestUserFolder() { had ? setenv("XDG_DATA_HOME", previous.c_str(), 1) : unsetenv("XDG_DATA_HOME"); }
    TestUserFolder(const TestUserFolder&) = delete;
    TestUserFolder& operator=(const TestUserFolder&) = delete;

private:
    TempFolder folder;
    std::string previous;
    bool had;
};

// A developer-window context of its own for one test: no window, one small
// font per size asked for, its frame opened at the given size. Unless the
// test gives the player's folder itself, the layout is kept in a temporary one.
class TestContext {
public:
    TestContext(glm::ivec2 size, const std::vector<float>& sizes, bool ownUserFolder) {
        if (ownUserFolder)
            user = std::make_unique<TestUserFolder>();
        context = std::make_unique<ImGui::Context>();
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
    }

    ImGui::Context* operator->() const { return context.get(); }
    ImGui::Context* get() const { return context.get(); }

private:
    // Declared first, so the context saves its layout before the folder goes.
    std::unique_ptr<TestUserFolder> user;
    std::unique_ptr<ImGui::Context> context;
};

inline TestContext makeTestContext(glm::ivec2 size, std::vector<float> sizes = {13.0f}, bool ownUserFolder = true) {
    return TestContext(size, sizes, ownUserFolder);
}

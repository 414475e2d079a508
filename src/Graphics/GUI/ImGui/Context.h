#pragma once

#include "Graphics/GUI/ImGui/Options.h"
#include "Platform/Kit/EventSignal.h"
#include "Util/Clock.h"

#include <glm/vec2.hpp>
#include <imgui.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kit {
class Window;
class KeyEvent;
class MouseEvent;
}
namespace Plot {
struct Context;
}

namespace ImGui {

class Renderer;

// The developer windows' link to Dear ImGui: it owns the Dear ImGui and plot
// contexts, feeds them the window's input, runs one frame per render, loads
// the fonts and keeps the window layout.
class Context {
public:
    struct Current {
        Context* context = nullptr;
        bool set = false;
    };

    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The process-wide context, which lives until the program ends.
    static Context& instance();
    static Current current();

    void initialize(const Options& options);
    bool isInitialized() const { return imguiContext != nullptr; }
    void newFrame();
    void render();
    void resize(glm::ivec2 size);
    void makeCurrent();
    ImFont* getFont(const std::string& name, int size) const;
    Renderer* getRenderer() const { return renderer.get(); }
    bool isFramePending() const { return framePending; }
    int getId() const { return id; }

    void connectWindow(Kit::Window& window);

    // Characters of a text the developer fonts lack (a save named in
    // Chinese) are drawn from the fallback face from the next frame on. Only
    // the characters asked for are added to the atlas, which stays small.
    void requestGlyphs(const std::string& utf8);
    // Whether the fonts draw the character itself, not their stand-in box.
    bool hasGlyph(char32_t code) const;

    // The window's input, as the connected handlers pass it on.
    void mouseDown(Kit::MouseEvent& event);
    void mouseMove(Kit::MouseEvent& event);
    void mouseUp(Kit::MouseEvent& event);
    void mouseWheel(Kit::MouseEvent& event);
    void keyDown(Kit::KeyEvent& event);
    void keyUp(Kit::KeyEvent& event);
    // Leaving the application and coming back drops every held key.
    void resetKeys();

    // The layout is read from the player's folder first, then the asset
    // folder's default, and always written to the player's folder.
    static std::filesystem::path layoutFile();
    static std::filesystem::path defaultLayoutFile();

private:
    void makeContextsCurrent();
    void saveLayout() const;
    void setMousePosition(const Kit::MouseEvent& event);
    void updateModifiers();
    void loadFonts(const Options& options);
    // Loads the fonts again with the requested characters, before a frame.
    void addRequestedGlyphs();
    void queueNewFrame();

    ImGuiContext* imguiContext = nullptr;
    Plot::Context* plotContext = nullptr;
    std::shared_ptr<Renderer> renderer;
    bool framePending = true;
    std::vector<Kit::Connection> connections;
    int id;
    int wheelSteps = 0;
    // Buttons pressed since the last frame began: a press released before
    // the next frame starts is still seen held for that one frame, so a
    // click shorter than a slow frame is not lost.
    std::array<bool, 2> pressedSinceFrame{};
    std::map<std::pair<std::string, int>, ImFont*> fonts;
    Options fontOptions;
    // Characters asked for that the fonts lack: those the next frame adds,
    // and all added so far (each reload draws them all again).
    std::vector<ImWchar> requestedGlyphs;
    std::vector<ImWchar> fallbackGlyphs;
    std::vector<int> keysPressedWithCtrl;
    Kit::Window* window = nullptr;
    // Where the layout was looked for at initialisation, and is saved at the end.
    std::filesystem::path layoutPath;
    Util::Clock frameTimer;
    bool timerStarted = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace ImGui

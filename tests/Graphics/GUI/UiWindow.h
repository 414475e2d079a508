#pragma once

// A real kit window for UI tests: the kit set up over a UI folder with a
// manager on the window, a body run inside the first frame's draw, and the
// pixels of the window read back. Needs an X display (xvfb-run).
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Xaml/View.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"
#include "Support/BackBuffer.h"
#include "Support/WindowPixels.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace UiWindow {

using namespace Graphics::GUI::DHNoesis;

inline const std::filesystem::path gameUi = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui";
// The smallest window the pages are laid out for at their own size (in a
// smaller one the manager draws them smaller), so that sizes a test gives in
// page units are window pixels too at the default scale.
constexpr int windowWidth = Manager::smallestLayout.x, windowHeight = Manager::smallestLayout.y;

// Runs a body once, inside the first frame's draw of a kit application, with
// the kit set up over the UI folder and a manager on the window.
class WindowApp : public Kit::App {
public:
    static inline std::function<void(Kit::Window&, Manager&)> body;
    static inline Util::Config* config = nullptr;
    static inline std::filesystem::path uiRoot;

    void setup() override {
        Manager::initialise(uiRoot, *config);
        manager = std::make_unique<Manager>(*getWindow(), uiRoot, *config);
    }
    void draw() override {
        if (body)
            body(*getWindow(), *manager);
        body = nullptr;
        quit();
    }
    void cleanup() override {
        manager.reset();
        Manager::shutdownKit();
    }

private:
    std::unique_ptr<Manager> manager;
};

// The configuration is one of its own, over a user folder of its own.
inline bool runInWindow(std::function<void(Kit::Window&, Manager&, Util::Config&)> body,
                        const std::string& configText = "", const std::filesystem::path& uiRoot = gameUi) {
    if (!std::getenv("DISPLAY"))
        return false;
    TempFolder home;
    ConfigSupport::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
    if (!configText.empty())
        ConfigSupport::writeFile(home.path() / "Durnholt 2" / "config.json", configText);
    Util::Config config;
    WindowApp::config = &config;
    WindowApp::uiRoot = uiRoot;
    WindowApp::body = [&](Kit::Window& window, Manager& manager) { body(window, manager, config); };
    // The game's own window options: multisampling and a stencil buffer.
    auto renderer = std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true));
    Kit::App::launch<WindowApp>(renderer, "durnholt ui test", [](Kit::App::Settings* settings) {
        settings->setWindowSize({windowWidth, windowHeight});
        settings->setResizable(false);
    });
    // The manager is gone: a later change of the setting reaches nothing.
    config.setUiScale(1.0f);
    return true;
}

// The window's back buffer, top row first.
inline Kit::Surface8u readWindow() { return readBackBuffer({windowWidth, windowHeight}); }

inline int countPixels(const Kit::Surface8u& surface, Xaml::Rect r, const std::function<bool(const uint8_t*)>& wanted) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<float>(windowHeight, r.y + r.height); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<float>(windowWidth, r.x + r.width); ++x)
            count += wanted(surface.getData(x, y));
    return count;
}

inline bool near(const uint8_t* pixel, int r, int g, int b, int tolerance = 14) {
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance && std::abs(pixel[2] - b) <= tolerance;
}

// Where a named element of the view is drawn, in window pixels.
inline Xaml::Rect boundsOf(Xaml::View& view, const char* name) {
    auto* element = view.GetContent()->FindName<Xaml::FrameworkElement>(name);
    return element ? WindowPixels::bounds(*element, view.GetScale()) : Xaml::Rect{};
}

} // namespace UiWindow

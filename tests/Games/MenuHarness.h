#pragma once

// The runner harness with the real start-up mode (the main menu) and two
// coloured stand-ins for the modes the menu switches to, with helpers that
// drive the menu through real window events. Needs an X display (xvfb-run).
#include "RunnerHarness.h"

#include "Games/Components/MainMenu/Component.h"
#include "Games/Startup.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Support/BackBuffer.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace MenuTest {

using namespace RunnerHarness;


constexpr glm::ivec2 menuWindow{1024, 640};

// The window's picture as the last frame left it, top row first.
inline Kit::Surface8u capture(Kit::Window& window) { return readBackBuffer(window.getSize()); }

// The harness with the real start-up mode and two coloured stand-ins for the
// modes the menu switches to.
class MenuHarness : public Harness {
public:
    MenuHarness() {
        addGame<Games::Startup>("startup");
        addGame("sandbox", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "sandbox", red); });
        addGame("campaign", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "campaign", blue); });
    }

    Games::Components::MainMenu::Component& menu() {
        return getGames().front().game->getRegistry().get<Games::Components::MainMenu::Component>();
    }

    // Frames enough for the page to take the window's size and lay out.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            update();
            draw();
        }
    }

    // The centre of a menu entry, in window pixels.
    glm::ivec2 itemCentre(int index) {
        auto* page = menu().getPage().page;
        auto* items = page ? page->FindName<Xaml::ItemsControl>("MenuItems") : nullptr;
        auto* container = items ? items->ContainerFromIndex(index) : nullptr;
        return centreOnWindow(container);
    }

    // The centre of an element, in window pixels.
    glm::ivec2 centreOf(Xaml::FrameworkElement* element) { return centreOnWindow(element); }

    // Wheels the rows down, as the player's mouse does, until the element
    // lies inside the viewer; false when it never does.
    bool wheelIntoView(Xaml::ScrollViewer& rows, Xaml::FrameworkElement& element) {
        Kit::Window* window = getWindow().get();
        const Xaml::Rect area = rows.GetViewBounds();
        const glm::ivec2 middle = centreOnWindow(&rows);
        const auto inside = [&] {
            const Xaml::Rect r = element.GetViewBounds();
            return r.y >= area.y && r.y + r.height <= area.y + area.height;
        };
        for (int notch = 0; notch < 30 && !inside(); ++notch) {
            Kit::MouseEvent wheel(window, Kit::MouseEvent::NONE, middle, 0, -1, 0);
            window->getSignalMouseMove().emitEvent(wheel);
            window->getSignalMouseWheel().emitEvent(wheel);
            update();
            draw();
        }
        return inside();
    }

    // Escape as the window delivers it; true when something below the kit took it.
    void pressEscape() {
        Kit::KeyEvent down(getWindow().get(), 27, 0, 0, 0), up = down;
        getWindow()->getSignalKeyDown().emitEvent(down);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }

    size_t escapeHandlers() {
        return getGames().front().game->getRegistry().get<Graphics::Window>().getInput().escape.connectionIds().size();
    }

    void screenshot(const std::string& name) {
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/" + name, capture(*getWindow()));
    }

    void click(glm::ivec2 at) {
        Kit::Window* window = getWindow().get();
        Kit::MouseEvent press(window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
        window->getSignalMouseMove().emitEvent(press);
        window->getSignalMouseDown().emitEvent(press);
        window->getSignalMouseUp().emitEvent(release);
    }
};

inline bool near(glm::ivec3 actual, glm::vec3 expected) {
    const glm::vec3 scaled = expected * 255.0f;
    return std::abs(actual.r - scaled.r) <= 3 && std::abs(actual.g - scaled.g) <= 3 &&
           std::abs(actual.b - scaled.b) <= 3;
}

// The death test's statement: the scenario runs in the child's runner.
[[noreturn]] inline void playMenu(std::function<void(MenuHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) { scenario(static_cast<MenuHarness&>(base)); };
    runGame<MenuHarness>(menuWindow);
}


// Runs a program with an argument vector and returns what it wrote, or
// nothing when it failed.
inline std::optional<std::string> toolOutput(const std::vector<std::string>& arguments) {
    const auto out = std::filesystem::temp_directory_path() / ("menu_tool_" + std::to_string(getpid()) + ".txt");
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        if (!std::freopen(out.c_str(), "w", stdout))
            _exit(126);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text.str();
}

// An NBT file as an independent reader (prismarine-nbt, from npm) sees it, as JSON.
inline std::optional<std::string> nbtAsJson(const std::filesystem::path& file) {
    setenv("NODE_PATH", (std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / ".." / "third_party" / "node_modules").c_str(), 1);
    const auto script = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / ".." / "tests" / "Games" / "read_nbt.js";
    return toolOutput({"node", script.string(), file.string()});
}

} // namespace MenuTest

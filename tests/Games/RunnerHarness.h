#pragma once

// Runs the game runner for real (a window under xvfb) in a child process of
// the test, with small test modes: each scenario gets a fresh process, its
// own user folder and its own GL context, and ends the way the game does.

#include "Games/Game.h"
#include "Games/Runner.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Shaders/ProgramList.h"
#include "Support/TempFolder.h"
#include "Support/WindowPixels.h"
#include "Util/OS.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace RunnerHarness {

// A mode that fills its picture with one colour and tells what happens to it.
class ColourMode : public Games::Game {
public:
    ColourMode(Games::Controller& controller, std::string name, glm::vec3 colour)
        : Game(controller), name(std::move(name)), colour(colour) {}

    void setup(Kit::WindowRef, std::shared_ptr<Games::SharedData> data) override {
        events().push_back("setup " + name);
        sharedData = std::move(data);
    }
    void update() override { ++updates; }
    void draw() override {
        glClearColor(colour.r, colour.g, colour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void onActivated() override { events().push_back("activated " + name); }
    void onShutdown() override {
        std::fprintf(stderr, "shut down %s after %d updates\n", name.c_str(), updates);
        if (hangOnShutdown)
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
    }

    static std::vector<std::string>& events() {
        static std::vector<std::string> list;
        return list;
    }

    std::string name;
    glm::vec3 colour;
    int updates = 0;
    bool hangOnShutdown = false;
    std::shared_ptr<Games::SharedData> sharedData;
};

// Where a page element of the game is drawn, in window pixels: the game's
// pages all draw at the scale the interface is shown at.
inline Xaml::Rect onWindow(const Xaml::UIElement& element) {
    const auto* manager = Games::Game::uiManager();
    return WindowPixels::bounds(element, manager ? manager->getShownScale() : 1.0f);
}

// The pixel a player clicks the element at; off the window when there is none.
inline glm::ivec2 centreOnWindow(const Xaml::UIElement* element) {
    return element ? WindowPixels::centre(onWindow(*element)) : glm::ivec2{-1, -1};
}

inline const glm::vec3 red{1, 0, 0};
inline const glm::vec3 blue{0, 0, 1};

// Failed checks are written to standard error and turn the exit code into 3,
// which the parent's EXPECT_EXIT shows together with the text.
struct Checks {
    static bool& failed() {
        static bool value = false;
        return value;
    }
};

#define RUNNER_CHECK(condition)                                                                                  \
    do {                                                                                                         \
        if (!(condition)) {                                                                                      \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition);                         \
            ::RunnerHarness::Checks::failed() = true;                                                            \
        }                                                                                                        \
    } while (false)

class Harness : public Games::Runner {
public:
    // Before the runner's setup (settings), and after it (the scenario). The
    // frame loop runs only when the scenario leaves `keepRunning` set.
    static inline std::function<void()> before;
    static inline std::function<void(Harness&)> scenario;
    static inline bool keepRunning = false;
    static inline bool hangOnShutdown = false;
    // The game builds every shader program before its first menu; on a software
    // renderer that is 10 to 40 seconds a start. Window tests build only what
    // they draw; the game binary's own tests keep the full start.
    static inline bool precompilePrograms = false;

    Harness() {
        addGame("startup", [](Games::Controller& controller) { return make("startup", red, controller); });
        addGame("blue", [](Games::Controller& controller) { return make("blue", blue, controller); });
    }

    void setup() override {
        Graphics::Shaders::setPrecompileAtStart(precompilePrograms);
        if (before)
            before();
        Runner::setup();
        if (scenario)
            scenario(*this);
        if (!keepRunning)
            quit();
    }

    ColourMode& mode(size_t index) { return dynamic_cast<ColourMode&>(*getGames().at(index).game); }

    // The window's back buffer at a point, 0..255 per channel.
    glm::ivec3 windowPixel(int x, int y) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        unsigned char rgba[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

private:
    static std::shared_ptr<Games::Game> make(const std::string& name, glm::vec3 colour,
                                             Games::Controller& controller) {
        auto mode = std::make_shared<ColourMode>(controller, name, colour);
        mode->hangOnShutdown = hangOnShutdown;
        return mode;
    }
};

// Launches the harness (or a harness of its own) as the game does and ends
// the process as main does.
template <typename App = Harness>
[[noreturn]] inline void runGame(glm::ivec2 windowSize = {320, 240}) {
    Util::OS::runProtected([windowSize] {
        auto settings = [windowSize](Kit::App::Settings* s) {
            s->setWindowSize(windowSize);
            s->setFrameRate(60.0f);
        };
        Kit::App::launch<App>(std::make_shared<Kit::RendererGl>(
                                      Kit::RendererGl::Options().msaa(4).enableStencil(true)),
                                  "runner test", settings);
    });
    std::exit(Checks::failed() ? 3 : 0);
}

// The parent makes the user folder; the child (the test re-run by the death
// test) finds it in its environment.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        if (const char* inherited = std::getenv("DURNHOLT_RUNNER_TEST_HOME")) {
            home = inherited;
            return;
        }
        folder.emplace();
        home = folder->path();
        setenv("DURNHOLT_RUNNER_TEST_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }
    void TearDown() override { unsetenv("DURNHOLT_RUNNER_TEST_HOME"); }

    std::filesystem::path userFolder() const { return home / "Durnholt 2"; }

    std::optional<TempFolder> folder;
    std::filesystem::path home;
};

} // namespace RunnerHarness

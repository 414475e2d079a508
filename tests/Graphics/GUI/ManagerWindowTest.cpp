// The manager over a real kit window: the sample page drawn into the window's
// framebuffer (a screenshot is left in the build folder), and window input
// reaching the visible screens first. Needs an X display (xvfb-run).
#include "UiWindow.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/TextBlock.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Graphics::GUI::DHNoesis;
using namespace UiWindow;

namespace {

// A screen as the game has them: its view placed over the whole window.
class ViewScreen : public Interface {
public:
    bool visible = true;

    Xaml::View* get() const {
        auto held = view.lock();
        return held ? held->GetPtr() : nullptr;
    }
    bool keyDown(int key) override { return get() && get()->KeyDown(static_cast<Xaml::Key>(key)); }
    bool keyUp(int key) override { return get() && get()->KeyUp(static_cast<Xaml::Key>(key)); }
    bool character(uint32_t c) override { return get() && get()->Char(c); }
    bool mouseMove(Kit::MouseEvent& e) override { return get() && get()->MouseMove(e.getX(), e.getY()); }
    bool mouseDown(Kit::MouseEvent& e) override {
        return get() && get()->MouseButtonDown(e.getX(), e.getY(), Xaml::MouseButton::Left);
    }
    bool mouseUp(Kit::MouseEvent& e) override {
        return get() && get()->MouseButtonUp(e.getX(), e.getY(), Xaml::MouseButton::Left);
    }
    bool mouseWheel(Kit::MouseEvent& e) override {
        return get() && get()->MouseWheel(e.getX(), e.getY(), static_cast<int>(e.getWheelIncrement() * 40));
    }
    bool isVisible() override { return visible; }
};

// Records what it is offered and takes what it is told to take.
class RecordingScreen : public Interface {
public:
    explicit RecordingScreen(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    bool visible = true;
    bool takes = true;

    bool keyDown(int key) override { return note("keyDown " + std::to_string(key)); }
    bool keyUp(int key) override { return note("keyUp " + std::to_string(key)); }
    bool character(uint32_t c) override { return note("character " + std::to_string(c)); }
    bool mouseMove(Kit::MouseEvent&) override { return note("mouseMove"); }
    bool mouseDown(Kit::MouseEvent&) override { return note("mouseDown"); }
    bool mouseUp(Kit::MouseEvent&) override { return note("mouseUp"); }
    bool mouseWheel(Kit::MouseEvent&) override { return note("mouseWheel"); }
    bool isVisible() override { return visible; }
    // Runs when the screen is offered anything, before it answers.
    std::function<void()> whenOffered;

private:
    bool note(const std::string& what) {
        log.push_back(name + " " + what);
        if (whenOffered)
            whenOffered();
        return takes;
    }
    std::string name;
    std::vector<std::string>& log;
};

Kit::MouseEvent mouseAt(Kit::Window& window, int x, int y, float wheel = 0) {
    return Kit::MouseEvent(&window, Kit::MouseEvent::LEFT, {x, y}, Kit::LEFT_DOWN, wheel, 0);
}

TEST(ManagerWindow, TheSamplePageIsDrawnIntoTheWindowWhereLayoutPutIt) {
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        auto handle = manager.createView("pages/Sample.xaml");
        Xaml::View& view = **handle;
        view.SetSize(windowWidth, windowHeight);
        ASSERT_TRUE(view.GetContent()->FindName("Title")) << "the sample page did not load";

        // The scene under the page: a plain colour the page must leave alone.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0.25f, 0.0f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        manager.renderView(view, {windowWidth, windowHeight}, {0, 0}, {windowWidth, windowHeight});
        const Kit::Surface8u shot = readWindow();
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/ui_sample.png", shot);

        const Xaml::Rect title = boundsOf(view, "Title");
        const Xaml::Rect emblem = boundsOf(view, "Emblem");
        const Xaml::Rect button = boundsOf(view, "PlayButton");
        const Xaml::Rect panel = boundsOf(view, "Panel");
        ASSERT_GT(title.width, 60);
        EXPECT_EQ(emblem.width, 64);
        EXPECT_EQ(emblem.height, 64);

        const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
        EXPECT_GT(countPixels(shot, title, white), 150) << "no white Rajdhani text where the title is";
        EXPECT_EQ(countPixels(shot, {title.x, title.y - 14, title.width, 10}, white), 0) << "text above the title";

        // The generated emblem: sky at its top left, hills along its bottom.
        EXPECT_TRUE(near(shot.getData(static_cast<int>(emblem.x) + 6, static_cast<int>(emblem.y) + 6), 45, 107, 202));
        const uint8_t* hill = shot.getData(static_cast<int>(emblem.x + 32), static_cast<int>(emblem.y + 60));
        EXPECT_GT(hill[1], hill[0] + 60);
        EXPECT_GT(hill[1], hill[2] + 40);

        // The button's face, away from its caption.
        EXPECT_TRUE(near(shot.getData(static_cast<int>(button.x) + 4, static_cast<int>(button.y) + 4), 0x2E, 0x7D, 0x46));
        EXPECT_GT(countPixels(shot, button, white), 20) << "no caption on the button";

        // Outside the panel the scene shows through untouched.
        const auto scene = [](const uint8_t* p) { return near(p, 64, 0, 64, 2); };
        const Xaml::Rect right{panel.x + panel.width + 8, 0, windowWidth - panel.x - panel.width - 8, windowHeight};
        EXPECT_EQ(countPixels(shot, right, scene), static_cast<int>(right.width) * windowHeight);
        EXPECT_TRUE(near(shot.getData(8, 8), 64, 0, 64, 2));
        EXPECT_FALSE(near(shot.getData(static_cast<int>(panel.x) + 4, static_cast<int>(panel.y + panel.height) - 4), 64, 0, 64, 2));
    });
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

TEST(ManagerWindow, AClickOnTheButtonIsTakenAndAClickBesideItReachesTheGame) {
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        ViewScreen screen;
        screen.view = manager.createView("pages/Sample.xaml");
        manager.addInterface(screen);
        Xaml::View& view = *screen.get();
        view.SetSize(windowWidth, windowHeight);
        view.Update(0);
        int clicks = 0;
        view.GetContent()->FindName<Xaml::Button>("PlayButton")->AddHandler(
            Xaml::ButtonBase::ClickEvent, [&](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { ++clicks; });
        // The game's own listener comes after the manager on the same signals.
        int gameDowns = 0, gameUps = 0;
        Kit::ScopedConnection down = window.getSignalMouseDown().connect([&](Kit::MouseEvent&) { ++gameDowns; });
        Kit::ScopedConnection up = window.getSignalMouseUp().connect([&](Kit::MouseEvent&) { ++gameUps; });

        // At its own size and drawn smaller, as in a window too small for the
        // pages: the button takes a click where it is drawn.
        int bx = -1, by = -1;
        for (const float scale : {1.0f, 0.625f}) {
            SCOPED_TRACE(scale);
            manager.setScale(scale);
            view.Update(0);
            const glm::ivec2 at = WindowPixels::centre(boundsOf(view, "PlayButton"));
            bx = at.x;
            by = at.y;
            const int before = clicks;
            auto press = mouseAt(window, bx, by), release = mouseAt(window, bx, by);
            window.getSignalMouseDown().emitEvent(press);
            window.getSignalMouseUp().emitEvent(release);
            EXPECT_TRUE(press.isHandled());
            EXPECT_TRUE(release.isHandled());
            EXPECT_EQ(clicks, before + 1);
            EXPECT_EQ(gameDowns, 0);
        }

        auto beside = mouseAt(window, 600, 400), besideUp = mouseAt(window, 600, 400);
        window.getSignalMouseDown().emitEvent(beside);
        window.getSignalMouseUp().emitEvent(besideUp);
        EXPECT_FALSE(beside.isHandled());
        EXPECT_EQ(gameDowns, 1);
        EXPECT_EQ(gameUps, 1);

        // A hidden screen takes nothing, even over its button.
        screen.visible = false;
        auto hidden = mouseAt(window, bx, by);
        window.getSignalMouseDown().emitEvent(hidden);
        EXPECT_FALSE(hidden.isHandled());
        EXPECT_EQ(gameDowns, 2);
        manager.removeInterface(screen);
    });
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

TEST(ManagerWindow, InputGoesToTheFirstVisibleScreenThatTakesIt) {
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        std::vector<std::string> log;
        RecordingScreen hidden("hidden", log), first("first", log), second("second", log);
        hidden.visible = false;
        for (auto* screen : {&hidden, &first, &second})
            manager.addInterface(*screen);

        // 'a' is a key and a character; both go to the first visible screen only.
        Kit::KeyEvent a(&window, 'a', U'a', 0, 0);
        window.getSignalKeyDown().emitEvent(a);
        EXPECT_TRUE(a.isHandled());
        EXPECT_EQ(log, (std::vector<std::string>{"first keyDown 44", "first character 97"}));

        // Return is no kit key, but its character is still offered; a screen
        // that declines passes it on.
        log.clear();
        first.takes = false;
        Kit::KeyEvent ret(&window, 13, U'\r', 0, 0);
        window.getSignalKeyDown().emitEvent(ret);
        EXPECT_EQ(log, (std::vector<std::string>{"first character 13", "second character 13"}));

        // A drag moves like a move but leaves the stored pointer where the last move put it.
        log.clear();
        auto move = mouseAt(window, 10, 20), drag = mouseAt(window, 300, 200);
        window.getSignalMouseMove().emitEvent(move);
        window.getSignalMouseDrag().emitEvent(drag);
        EXPECT_EQ(manager.getMousePosition(), glm::ivec2(10, 20));
        EXPECT_EQ(log.size(), 4u);

        log.clear();
        second.takes = false;
        auto wheel = mouseAt(window, 5, 5, 1.0f);
        window.getSignalMouseWheel().emitEvent(wheel);
        EXPECT_FALSE(wheel.isHandled());
        EXPECT_EQ(log, (std::vector<std::string>{"first mouseWheel", "second mouseWheel"}));

        for (auto* screen : {&hidden, &first, &second})
            manager.removeInterface(*screen);
    });
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

// Leaves the manager when it goes, as the game's screens do.
class ClosingScreen : public RecordingScreen {
public:
    ClosingScreen(std::string name, std::vector<std::string>& log, Manager& manager)
        : RecordingScreen(std::move(name), log), manager(manager) {
        manager.addInterface(*this);
    }
    ~ClosingScreen() override { manager.removeInterface(*this); }

private:
    Manager& manager;
};

TEST(ManagerWindow, AScreenClosedByAnEarlierHandlerOfTheSameEventIsNotCalled) {
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config&) {
        std::vector<std::string> log;
        // The storage outlives the screens, so that a call into a closed one
        // lands in a destroyed object rather than in freed memory.
        std::optional<ClosingScreen> first, second, third;
        first.emplace("first", log, manager);
        second.emplace("second", log, manager);
        third.emplace("third", log, manager);
        first->takes = false;
        second->takes = false;
        first->whenOffered = [&] { second.reset(); };

        auto press = mouseAt(window, 10, 10);
        window.getSignalMouseDown().emitEvent(press);
        EXPECT_EQ(log, (std::vector<std::string>{"first mouseDown", "third mouseDown"}));
        EXPECT_TRUE(press.isHandled());
    });
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

TEST(ManagerWindow, ViewsTakeTheScaleAndShutdownReleasesThem) {
    const bool ran = runInWindow([](Kit::Window& window, Manager& manager, Util::Config& config) {
        // The stored setting is where the scale starts; a change reaches every view.
        EXPECT_FLOAT_EQ(manager.getScale(), 1.25f);
        auto early = manager.createView("pages/Sample.xaml");
        EXPECT_FLOAT_EQ((*early)->GetScale(), Manager::fittingScale(1.25f, window.getSize()));
        config.setUiScale(0.75f);
        EXPECT_FLOAT_EQ((*early)->GetScale(), 0.75f);

        // A size the window cannot hold every page at is drawn as large as it can.
        manager.setScale(1.5f);
        auto handle = manager.createView("pages/Sample.xaml");
        EXPECT_EQ(manager.getScale(), 1.5f);
        EXPECT_EQ((*handle)->GetScale(), Manager::fittingScale(1.5f, window.getSize()));
        EXPECT_EQ((*handle)->GetFlags(), 48u);
        manager.setScale(0.5f);
        EXPECT_EQ((*handle)->GetScale(), 0.5f);

        // A page that is not there still gives a view: an empty one.
        auto missing = manager.createView("pages/NotThere.xaml");
        ASSERT_TRUE(missing && *missing);

        std::weak_ptr<Xaml::Ptr<Xaml::View>> weak = handle;
        handle.reset();
        EXPECT_FALSE(weak.expired());
        manager.shutdown();
        EXPECT_TRUE(weak.expired());
        manager.shutdown();
    }, R"({"uiScale": "1.25",})");
    if (!ran)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
}

} // namespace

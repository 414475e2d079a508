// The game window's mouse dispatch over a real kit window (needs an X
// display: xvfb-run). Events are sent through the kit's own signals.
#include "Graphics/Window.h"
#include "Support/KitWindow.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the window under test and what its listeners saw. Each callback made by listen() adds one
// entry to log and one to positions, so the same index in both means the same call.
class GameWindow : public KitWindowTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the game window is built on its appWindow and
        // is left null when there is none.
        KitWindowTest::SetUp();
        if (appWindow)
            window = std::make_unique<Graphics::Window>(appWindow);
    }

    // Plays one step of a test's event string. Kind 'f' is a frame, not a mouse event; clicks and
    // held events have no letter here because the window makes them itself. FAIL() returns from
    // the function, so this has to return void.
    void send(char kind, glm::ivec2 position = {10, 20}) {
        Kit::MouseEvent event(appWindow.get(), Kit::MouseEvent::LEFT, position, 0, 1.0f, 0);
        switch (kind) {
        case 'd': appWindow->getSignalMouseDown().emitEvent(event); break;
        case 'g': appWindow->getSignalMouseDrag().emitEvent(event); break;
        case 'm': appWindow->getSignalMouseMove().emitEvent(event); break;
        case 'u': appWindow->getSignalMouseUp().emitEvent(event); break;
        case 'w': appWindow->getSignalMouseWheel().emitEvent(event); break;
        case 'f': window->update(); break;
        default: FAIL() << "unknown event " << kind;
        }
        // The event is new in each call, so the flag tells about this step alone. After 'f' it is
        // false, since update() is not given the event.
        lastHandled = event.isHandled();
    }

    // A listener that answers every kind, logs "<name>:<kind>" and consumes
    // the kinds it is given (c click, d down, g drag, m move, u up, w wheel, h held).
    void listen(const std::string& name, const std::string& consumes) {
        // Everything is captured by value because the callbacks stay in the window after listen()
        // and its string arguments are gone.
        auto make = [this, name, consumes](char kind) {
            return [this, name, consumes, kind](Kit::MouseEvent& event) {
                log.push_back(name + ":" + kind);
                positions.push_back(event.getPos());
                return consumes.find(kind) != std::string::npos;
            };
        };
        // Registering callbacks is only half of it: until addListener() gives the name a priority,
        // the window offers it nothing.
        window->addMouseClickListener(name, make('c'));
        window->addMouseDownListener(name, make('d'));
        window->addMouseDragListener(name, make('g'));
        window->addMouseMoveListener(name, make('m'));
        window->addMouseUpListener(name, make('u'));
        window->addMouseWheelListener(name, make('w'));
        window->addMouseHeldListener(name, make('h'));
    }

    std::unique_ptr<Graphics::Window> window;
    std::vector<std::string> log;
    std::vector<glm::ivec2> positions;
    bool lastHandled = false;
};

TEST_F(GameWindow, DispatchesByPriorityAndMakesUpClicksAndHeldEvents) {
    struct Listener {
        std::string name;
        int priority; // 0: no entry in the order
        std::string consumes;
    };
    struct Case {
        const char* what;
        std::vector<Listener> listeners;
        std::string events;
        std::vector<std::string> expected;
    };
    // Each letter of the events string is one send(), and each expected entry is one callback. In
    // "dfffuf" the three frames before the release give three held events and the frame after it
    // gives none. In "dgmfu" the press is consumed, so the drag is not delivered, and the release
    // still makes a click.
    const std::vector<Case> cases = {
        {"a consuming listener stops the walk", {{"a", 1, "d"}, {"b", 2, ""}}, "d", {"a:d"}},
        {"a passing listener hands on", {{"a", 1, ""}, {"b", 2, ""}}, "d", {"a:d", "b:d"}},
        {"priority, not registration, orders", {{"b", 2, ""}, {"a", 1, "w"}}, "w", {"a:w"}},
        {"press and release make a click", {{"a", 1, ""}}, "du", {"a:d", "a:u", "a:c"}},
        {"a drag in between makes none", {{"a", 1, ""}}, "dgu", {"a:d", "a:g", "a:u"}},
        {"a consumed release makes none", {{"a", 1, "u"}}, "du", {"a:d", "a:u"}},
        {"a consumed press gets no drags, but moves and held events",
         {{"a", 1, "d"}},
         "dgmfu",
         {"a:d", "a:m", "a:h", "a:u", "a:c"}},
        {"held events go out every frame while the button is down",
         {{"a", 1, ""}},
         "dfffuf",
         {"a:d", "a:h", "a:h", "a:h", "a:u", "a:c"}},
        {"a drag before any press goes nowhere", {{"a", 1, ""}}, "g", {}},
        {"a name outside the order hears nothing", {{"a", 0, ""}}, "dumw", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window per case starts with no listeners, no order and no button down. The log
        // belongs to the fixture and has to be cleared separately.
        window = std::make_unique<Graphics::Window>(appWindow);
        log.clear();
        for (const auto& listener : c.listeners) {
            listen(listener.name, listener.consumes);
            // Priority 0 leaves the callbacks registered under a name that has no place in the
            // order, as the last case needs.
            if (listener.priority != 0)
                window->addListener(listener.name, listener.priority);
        }
        for (char event : c.events)
            send(event);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(GameWindow, AConsumedEventIsMarkedHandled) {
    listen("a", "d");
    // Without a number the name gets the next priority, here 1.
    window->addListener("a");
    send('d');
    EXPECT_TRUE(lastHandled);
    // The same listener does not consume moves, so this event must come back unhandled.
    send('m');
    EXPECT_FALSE(lastHandled);
}

TEST_F(GameWindow, HeldEventsCarryThePositionOfTheLastPressDragOrMove) {
    listen("a", "");
    window->addListener("a");
    send('d', {5, 6});
    send('f');
    send('g', {7, 8});
    send('f');
    send('m', {9, 10});
    send('f');
    // This is an assertion that stops the test, because the indices below exist only if all six
    // callbacks ran.
    ASSERT_EQ(log, (std::vector<std::string>{"a:d", "a:h", "a:g", "a:h", "a:m", "a:h"}));
    EXPECT_EQ(positions[1], glm::ivec2(5, 6));
    EXPECT_EQ(positions[3], glm::ivec2(7, 8));
    EXPECT_EQ(positions[5], glm::ivec2(9, 10));
}

TEST_F(GameWindow, PrioritiesAreHandedOutAndReplaced) {
    EXPECT_EQ(window->nextPriority(), 1);
    listen("a", "");
    listen("b", "");
    window->addListener("a");
    EXPECT_EQ(window->nextPriority(), 2);
    window->addListener("b");
    // Now "b" holds priorities 1 and 2 and "a" holds none. As "b" does not consume the wheel, one
    // event reaches it twice.
    window->addListener("b", 1); // takes priority 1 from a
    send('w');
    EXPECT_EQ(log, (std::vector<std::string>{"b:w", "b:w"}));

    window->removeListener("b"); // both of its entries
    log.clear();
    send('w');
    EXPECT_TRUE(log.empty());
    // With no entries left, numbering starts at 1 again.
    EXPECT_EQ(window->nextPriority(), 1);
}

TEST_F(GameWindow, ACallbackMayRemoveListenersWhileAnEventIsOffered) {
    window->addMouseDownListener("a", [this](Kit::MouseEvent&) {
        log.push_back("a");
        // The callback still uses its captured pointer after removing itself, so the window must
        // keep the function alive until it returns. It also removes the listener next in line,
        // which must then not hear the press under way; the second press finds nobody, leaving one
        // entry in all.
        window->removeListener("a");
        window->removeListener("b");
        return false;
    });
    window->addMouseDownListener("b", [this](Kit::MouseEvent&) {
        log.push_back("b");
        return false;
    });
    window->addListener("a");
    window->addListener("b");
    send('d');
    send('d');
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameWindow, NormalisedPositionsRunFromTheLowerLeft) {
    const auto size = appWindow->getSize();
    // Window positions count y downwards from the top and normalised ones upwards from the bottom,
    // so the upper left corner becomes (0, 1) and the lower right (1, 0).
    EXPECT_EQ(window->toNormalisedPosition({0, 0}), glm::vec2(0, 1));
    EXPECT_EQ(window->toNormalisedPosition(size), glm::vec2(1, 0));
}

TEST_F(GameWindow, OnlyAPlainWindowRemembersItsGeometry) {
    auto& config = Util::Config::instance();
    const auto size = appWindow->getSize();
    const auto position = appWindow->getPos();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // The config is one shared object. Writing -99 before each mode replaces what mode 0
        // stored, so a value that stays -99 shows that nothing was written.
        config.setInt("fullscreen", mode);
        for (const char* key : {"screen_width", "screen_height", "screen_x", "screen_y"})
            config.setInt(key, -99);
        // The signal is emitted by hand and the real size does not change, so the values read
        // earlier remain the expected ones.
        appWindow->getSignalResize().emit();
        const bool written = mode == 0;
        EXPECT_EQ(config.getInt("screen_width"), written ? size.x : -99);
        EXPECT_EQ(config.getInt("screen_height"), written ? size.y : -99);
        EXPECT_EQ(config.getInt("screen_x"), written ? position.x : -99);
        EXPECT_EQ(config.getInt("screen_y"), written ? position.y : -99);
    }
    // Sets plain window mode again for later users of the config. The width is still -99 from mode
    // 2, so finding the real one shows that a move stores the geometry as well.
    config.setInt("fullscreen", 0);
    appWindow->getSignalMove().emit();
    EXPECT_EQ(config.getInt("screen_width"), size.x);
}

} // namespace

/*
 * Feeds key events through two signals into the manager and watches which handlers are called, in
 * what order, and which keys count as held afterwards. A handler that returns true takes the
 * press: older handlers are not asked and the event is marked as handled. Key codes are normalised
 * first, so bindings need not tell left modifiers from right ones.
 */
#include "Util/Input/Manager.h"

#include "Platform/Kit/Events.h"
#include "Platform/Kit/KeyCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Util::Input::Combination;
namespace Key = Kit::Key;

struct NormaliseCase {
    int code;
    int normalised;
};

// Only Shift, Ctrl and Alt fold to the left-hand code. The right Meta key keeps its own, and
// Escape becomes 0.
TEST(InputCombination, NormalisesRightModifiersAndEscape) {
    const std::vector<NormaliseCase> cases{
        {Key::RSHIFT, Key::LSHIFT}, {Key::LSHIFT, Key::LSHIFT}, {Key::RCTRL, Key::LCTRL}, {Key::LCTRL, Key::LCTRL},
        {Key::RALT, Key::LALT},     {Key::LALT, Key::LALT},     {Key::ESCAPE, 0},         {'w', 'w'},
        {Key::UP, Key::UP},         {Key::RMETA, Key::RMETA},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::Input::normalise(c.code), c.normalised) << c.code;
}

// Drives the manager as a window would, through the signals alone. press and release return
// whether some handler took the event.
class InputManagerTest : public ::testing::Test {
protected:
    bool press(int code) {
        Kit::KeyEvent event(nullptr, code, 0, 0, 0);
        down.emitEvent(event);
        return event.isHandled();
    }
    bool release(int code) {
        Kit::KeyEvent event(nullptr, code, 0, 0, 0);
        up.emitEvent(event);
        return event.isHandled();
    }

    // Both signals must be declared before the manager, which is built from them, because members
    // are initialised in the order of declaration. Destruction runs the other way: first the
    // listener, then the manager, then the signals.
    Kit::EventSignal<Kit::KeyEvent&> down, up;
    Util::Input::Manager manager{down, up};
    Util::Listener listener;
};

TEST_F(InputManagerTest, ATakenPressLeavesHeldButItsModifierStays) {
    std::vector<Combination> seen;
    manager.keyDown.connect(listener, [&](const Combination& c) {
        seen.push_back(c);
        // Takes only W with Ctrl. The press of Ctrl alone is seen first and refused, so it stays
        // held and becomes part of the second combination.
        return c == Combination{'w', Key::LCTRL};
    });
    EXPECT_FALSE(press(Key::LCTRL));
    EXPECT_TRUE(press('w'));
    ASSERT_EQ(seen.size(), 2u);
    // Written as numbers on purpose of the check: 119 is 'w' and 306 is the left Ctrl. Binding
    // files store these codes, so they must not change.
    EXPECT_EQ(seen[1], (Combination{119, 306}));
    EXPECT_FALSE(manager.isHeld({'w'}));
    EXPECT_TRUE(manager.isHeld({Key::LCTRL}));
}

// An action bound to no key is never held, with or without keys down, alone
// or as one of two bindings.
TEST_F(InputManagerTest, AnEmptyBindingIsNeverHeld) {
    // An empty set of keys is contained in any set of held keys, so a plain containment test would
    // answer true here. The rows with one empty and one real binding show that the empty one does
    // not spoil the other.
    const struct {
        std::vector<int> down;
        Combination first, second;
        bool held;
    } cases[] = {
        {{}, {}, {}, false},
        {{'w'}, {}, {}, false},
        {{'w', Key::LCTRL}, {}, {}, false},
        {{'w'}, {}, {'w'}, true},
        {{'w'}, {'w'}, {}, true},
        {{}, {}, {'w'}, false},
    };
    for (const auto& c : cases) {
        // Each row starts with nothing held, whatever the row before left behind.
        manager.clearHeld();
        for (int code : c.down)
            press(code);
        EXPECT_EQ(manager.isHeld(c.first, c.second), c.held) << c.down.size() << " keys down";
        // With an empty second binding, the form that takes one binding must give the same answer.
        if (c.second.keys.empty())
            EXPECT_EQ(manager.isHeld(c.first), c.held);
        for (int code : c.down)
            release(code);
    }
}

TEST_F(InputManagerTest, RightShiftCombinesLikeLeftShift) {
    Combination last;
    manager.keyDown.connect(listener, [&](const Combination& c) { last = c; return false; });
    press(Key::RSHIFT);
    press('z');
    // 304 is the left Shift, though the right one was pressed.
    EXPECT_EQ(last, (Combination{122, 304}));
}

TEST_F(InputManagerTest, EscapeGoesOnlyToItsStackNewestFirst) {
    std::vector<int> order;
    int downCalls = 0;
    Util::Listener older, newer;
    // Both handlers decline, so both are asked and the order shows the newer one first. The
    // ordinary keyDown handler must not hear of Escape at all.
    manager.escape.connect(older, [&](const bool&) { order.push_back(1); return false; });
    manager.escape.connect(newer, [&](const bool&) { order.push_back(2); return false; });
    manager.keyDown.connect(listener, [&](const Combination&) { ++downCalls; return false; });
    Combination released;
    manager.keyUp.connect(listener, [&](const Combination& c) { released = c; return false; });

    EXPECT_FALSE(press(Key::ESCAPE));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(downCalls, 0);
    release(Key::ESCAPE);
    // The release, unlike the press, does reach the ordinary handlers, under the normalised code
    // 0.
    EXPECT_EQ(released, Combination{0});
}

TEST_F(InputManagerTest, NewerHandlerAskedFirstAndDeadOwnersNever) {
    std::vector<int> order;
    auto gone = std::make_unique<Util::Listener>();
    manager.keyDown.connect(listener, [&](const Combination&) { order.push_back(1); return false; });
    manager.keyDown.connect(*gone, [&](const Combination&) { order.push_back(3); return true; });
    manager.keyDown.connect(listener, [&](const Combination&) { order.push_back(2); return false; });
    press('a');
    // The newest handler declines, the next one takes the press, and the oldest is never asked.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    // Destroying the listener is enough to disconnect its handler. The two that belong to the
    // other listener stay, in the same order.
    gone.reset();
    order.clear();
    release('a');
    press('a');
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(InputManagerTest, ClearedHeldAndTakenPressesStillReleaseToHandlers) {
    std::vector<Combination> releases;
    // 'q' is taken and so never becomes held, while 'w' is held and then cleared. Both releases
    // must still arrive, so that a handler which began something on the press can end it.
    manager.keyDown.connect(listener, [&](const Combination& c) { return c == Combination{'q'}; });
    manager.keyUp.connect(listener, [&](const Combination& c) { releases.push_back(c); return false; });
    press('w');
    manager.clearHeld();
    EXPECT_FALSE(manager.isHeld({'w'}));
    release('w');
    press('q');
    release('q');
    EXPECT_EQ(releases, (std::vector<Combination>{{'w'}, {'q'}}));
}

TEST_F(InputManagerTest, IsHeldOfTwoBindingsAndAutoRepeat) {
    int presses = 0;
    manager.keyDown.connect(listener, [&](const Combination& c) { presses += c == Combination{'d'}; return false; });
    press('d');
    // A second press without a release in between stands for auto-repeat, and it reaches the
    // handlers again with the same combination.
    press('d');
    EXPECT_EQ(presses, 2);
    // One of the two bindings is enough: Right is not down, but 'd' is.
    EXPECT_TRUE(manager.isHeld({Key::RIGHT}, {'d'}));
    EXPECT_FALSE(manager.isHeld({Key::RIGHT}, {'a'}));
}

} // namespace

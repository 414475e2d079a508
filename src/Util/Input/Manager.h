#pragma once

#include "Util/Input/Combination.h"
#include "Util/SignalStack.h"

#include "Platform/Kit/EventSignal.h"

#include <set>

namespace Kit {
class Window;
class KeyEvent;
} // namespace Kit

namespace Util::Input {

// Turns a window's key presses into combinations offered to handler stacks,
// and keeps the keys held for controls that poll every frame.
class Manager {
public:
    explicit Manager(Kit::Window& window);
    // Listens to a pair of key signals directly (a window's, or a test's).
    Manager(Kit::EventSignal<Kit::KeyEvent&>& keyDownSignal, Kit::EventSignal<Kit::KeyEvent&>& keyUpSignal);
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Called by the window every frame; nothing to do yet.
    virtual void update() {}

    // Every key of the combination is down; an empty combination never is.
    bool isHeld(const Combination& combination) const;
    bool isHeld(const Combination& first, const Combination& second) const;
    void clearHeld() { held.clear(); }

    SignalStack<Combination> keyDown;
    SignalStack<Combination> keyUp;
    SignalStack<bool> escape;

private:
    void onKeyDown(Kit::KeyEvent& event);
    void onKeyUp(Kit::KeyEvent& event);

    Kit::ScopedConnection keyDownConnection, keyUpConnection;
    std::set<int> held;
};

} // namespace Util::Input

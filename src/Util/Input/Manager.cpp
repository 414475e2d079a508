#include "Util/Input/Manager.h"

#include "Platform/Kit/KeyCodes.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

namespace Util::Input {

Manager::Manager(Kit::Window& window) : Manager(window.getSignalKeyDown(), window.getSignalKeyUp()) {}

Manager::Manager(Kit::EventSignal<Kit::KeyEvent&>& keyDownSignal, Kit::EventSignal<Kit::KeyEvent&>& keyUpSignal) {
    keyDownConnection = keyDownSignal.connect([this](Kit::KeyEvent& event) { onKeyDown(event); });
    keyUpConnection = keyUpSignal.connect([this](Kit::KeyEvent& event) { onKeyUp(event); });
}

Manager::~Manager() {
    keyDownConnection.disconnect();
    keyUpConnection.disconnect();
}

// An action bound to no key is never held: "every key of none" would hold it
// for good, and a camera bound so would move by itself every frame.
bool Manager::isHeld(const Combination& combination) const {
    return !combination.keys.empty() && std::all_of(combination.keys.begin(), combination.keys.end(),
                       [this](int code) { return held.count(code) > 0; });
}

bool Manager::isHeld(const Combination& first, const Combination& second) const {
    return isHeld(first) || isHeld(second);
}

void Manager::onKeyDown(Kit::KeyEvent& event) {
    if (event.getCode() == Kit::Key::ESCAPE) {
        // Escape goes only to its own stack and is never held.
        escape.emit(true);
        return;
    }
    const int code = normalise(event.getCode());
    held.insert(code);
    if (keyDown.emit(Combination(held))) {
        // A taken press is not held, so continuous controls do not also act on it.
        event.setHandled();
        held.erase(code);
    }
}

void Manager::onKeyUp(Kit::KeyEvent& event) {
    const int code = normalise(event.getCode());
    held.erase(code);
    if (keyUp.emit(Combination{code}))
        event.setHandled();
}

} // namespace Util::Input

/*
 * Routes the kit window's mouse signals to named listeners and tracks focus and window geometry.
 * Names and priorities live in one ordered map, callbacks in one map per event kind, and an event
 * reaches a callback only if its name is in both. A press starts a small state machine, from which
 * drags, the release, clicks and the held event follow. update drives whatever no mouse signal
 * triggers: focus changes, held events and keyboard input.
 */
#include "Graphics/Window.h"

#include "Platform/Kit/App.h"
#include "Util/Config.h"
#include "Util/OS.h"

namespace Graphics {

Window::Window(Kit::WindowRef window)
    : appWindow(std::move(window)), guiManager(std::make_shared<GUI::Manager>()), input(*appWindow) {
    mouseConnections = {
        appWindow->getSignalMouseDown().connect([this](Kit::MouseEvent& event) { mouseDown(event); }),
        appWindow->getSignalMouseDrag().connect([this](Kit::MouseEvent& event) { mouseDrag(event); }),
        appWindow->getSignalMouseMove().connect([this](Kit::MouseEvent& event) { mouseMove(event); }),
        appWindow->getSignalMouseUp().connect([this](Kit::MouseEvent& event) { mouseUp(event); }),
        appWindow->getSignalMouseWheel().connect([this](Kit::MouseEvent& event) { mouseWheel(event); }),
    };
    moveConnection = appWindow->getSignalMove().connect([this] { onWindowChanged(); });
    resizeConnection = appWindow->getSignalResize().connect([this] { onWindowChanged(); });
}

Window::~Window() {
    // The connected lambdas capture this, so they must not outlive the window.
    for (auto& connection : mouseConnections)
        connection.disconnect();
    moveConnection.disconnect();
    resizeConnection.disconnect();
}

void Window::addListener(const std::string& name, int32_t priority) {
    // A name may stand at several priorities; its callback is then offered the event at each one
    // until the event is consumed.
    listenerOrder[priority == 0 ? nextPriority() : priority] = name;
}

// One past the highest, not the first gap: with 1 and 10 taken it gives 11.
int32_t Window::nextPriority() const { return listenerOrder.empty() ? 1 : listenerOrder.rbegin()->first + 1; }

void Window::addMouseClickListener(const std::string& name, MouseCallback callback) {
    clickListeners[name] = std::move(callback);
}
void Window::addMouseDownListener(const std::string& name, MouseCallback callback) {
    downListeners[name] = std::move(callback);
}
void Window::addMouseDragListener(const std::string& name, MouseCallback callback) {
    dragListeners[name] = std::move(callback);
}
void Window::addMouseMoveListener(const std::string& name, MouseCallback callback) {
    moveListeners[name] = std::move(callback);
}
void Window::addMouseUpListener(const std::string& name, MouseCallback callback) {
    upListeners[name] = std::move(callback);
}
void Window::addMouseHeldListener(const std::string& name, MouseCallback callback) {
    heldListeners[name] = std::move(callback);
}
void Window::addMouseWheelListener(const std::string& name, MouseCallback callback) {
    wheelListeners[name] = std::move(callback);
}

void Window::removeFromOrder(const std::string& name) {
    std::erase_if(listenerOrder, [&](const auto& entry) { return entry.second == name; });
}

void Window::removeListener(const std::string& name) {
    for (Listeners* listeners : {&clickListeners, &downListeners, &dragListeners, &moveListeners, &upListeners,
                                 &heldListeners, &wheelListeners})
        listeners->erase(name);
    removeFromOrder(name);
}

// Callbacks may add or remove listeners while they run: the walk goes over a
// copy of the order and calls a copy of each callback, so neither a removed
// entry nor a replaced callback is touched after it changed.
bool Window::offer(const Listeners& listeners, Kit::MouseEvent& event) {
    const auto order = listenerOrder;
    for (const auto& [priority, name] : order) {
        // The lookup goes to the live map, so a listener removed by an earlier callback is
        // skipped.
        const auto found = listeners.find(name);
        if (found == listeners.end())
            continue;
        const MouseCallback callback = found->second;
        if (callback(event)) {
            event.setHandled(true);
            return true;
        }
    }
    return false;
}

void Window::mouseDown(Kit::MouseEvent& event) {
    buttonDown = true;
    dragged = false;
    // Copied before the offer, so the copy keeps the press as it arrived; later moves change only
    // its position.
    heldEvent = event;
    // A consumed press blocks dragging until the next one. dragged then stays false, so the
    // release can still become a click.
    dragsAllowed = !offer(downListeners, event);
}

void Window::mouseDrag(Kit::MouseEvent& event) {
    if (!dragsAllowed)
        return;
    // Set whether or not a listener takes the drag, since the movement alone rules out a click.
    dragged = true;
    heldEvent.setPos(event.getPos());
    offer(dragListeners, event);
}

void Window::mouseMove(Kit::MouseEvent& event) {
    heldEvent.setPos(event.getPos());
    offer(moveListeners, event);
}

void Window::mouseUp(Kit::MouseEvent& event) {
    buttonDown = false;
    dragsAllowed = false;
    // The release is offered first; a click follows only if nobody consumed it and no drag took
    // place.
    if (offer(upListeners, event) || dragged)
        return;
    offer(clickListeners, event);
}

void Window::mouseWheel(Kit::MouseEvent& event) { offer(wheelListeners, event); }

void Window::mouseHeld() { offer(heldListeners, heldEvent); }

void Window::update() {
    const bool nowFocused = Util::OS::isWindowFocused(*appWindow);
    // Signals fire only on a change. focused starts true, so a window without focus at the first
    // update reports a loss.
    if (focused && !nowFocused) {
        focusLost.emit(true);
        input.clearHeld();
    } else if (!focused && nowFocused) {
        focusGained.emit(true);
        if (auto* app = Kit::App::get())
            app->showCursor();
    }
    focused = nowFocused;
    // Offered on every update while the button is down, whether or not the press was consumed.
    if (buttonDown)
        mouseHeld();
    input.update();
}

glm::vec2 Window::toNormalisedPosition(glm::ivec2 pixel) const {
    const glm::vec2 size = appWindow->getSize();
    // Pixel rows count downwards, so y is flipped: in an 800 by 600 window, pixel (200, 150)
    // becomes (0.25, 0.75).
    return {float(pixel.x) / size.x, 1.0f - float(pixel.y) / size.y};
}

// Only a plain window's geometry is worth remembering: full screen and
// borderless sizes are fixed, and writing them would lose the windowed ones.
void Window::onWindowChanged() {
    auto& config = Util::Config::instance();
    if (config.getInt("fullscreen") != 0)
        return;
    const glm::ivec2 size = appWindow->getSize();
    const glm::ivec2 position = appWindow->getPos();
    // Start-up reads these same keys to size and place the window in windowed mode.
    config.setInt("screen_width", size.x);
    config.setInt("screen_height", size.y);
    config.setInt("screen_x", position.x);
    config.setInt("screen_y", position.y);
}

} // namespace Graphics

#pragma once

#include "Graphics/GUI/Manager.h"
#include "Platform/Kit/EventSignal.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/Window.h"
#include "Util/Input/Manager.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Graphics {

// A game mode's view of the kit window: mouse events offered to named
// listeners in ascending priority until one consumes them, clicks and held
// events made up from presses and releases, keyboard focus, and the windowed
// geometry remembered in the configuration.
class Window : public virtual Util::Object {
public:
    // True consumes the event.
    using MouseCallback = std::function<bool(Kit::MouseEvent&)>;

    explicit Window(Kit::WindowRef appWindow);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::shared_ptr<GUI::Manager> getGUIManager() const { return guiManager; }
    Kit::WindowRef getAppWindow() const { return appWindow; }
    Util::Input::Manager& getInput() { return input; }

    // Priority 0 takes the next free one; a taken priority changes hands.
    void addListener(const std::string& name, int32_t priority = 0);
    int32_t nextPriority() const;
    void addMouseClickListener(const std::string& name, MouseCallback callback);
    void addMouseDownListener(const std::string& name, MouseCallback callback);
    void addMouseDragListener(const std::string& name, MouseCallback callback);
    void addMouseMoveListener(const std::string& name, MouseCallback callback);
    void addMouseUpListener(const std::string& name, MouseCallback callback);
    void addMouseHeldListener(const std::string& name, MouseCallback callback);
    void addMouseWheelListener(const std::string& name, MouseCallback callback);
    void removeFromOrder(const std::string& name);
    void removeListener(const std::string& name);

    // Once per frame: focus changes and the held event.
    void update();
    // (0, 0) at the lower left, (1, 1) at the upper right.
    glm::vec2 toNormalisedPosition(glm::ivec2 pixel) const;

    Util::Signal<bool> focusLost;
    Util::Signal<bool> focusGained;

private:
    using Listeners = std::map<std::string, MouseCallback>;

    bool offer(const Listeners& listeners, Kit::MouseEvent& event);
    void mouseDown(Kit::MouseEvent& event);
    void mouseDrag(Kit::MouseEvent& event);
    void mouseMove(Kit::MouseEvent& event);
    void mouseUp(Kit::MouseEvent& event);
    void mouseWheel(Kit::MouseEvent& event);
    void mouseHeld();
    void onWindowChanged();

    Kit::WindowRef appWindow;
    std::shared_ptr<GUI::Manager> guiManager;
    std::map<int32_t, std::string> listenerOrder;
    Listeners clickListeners, downListeners, dragListeners, moveListeners, upListeners, wheelListeners,
        heldListeners;
    Util::Input::Manager input;
    bool dragged = false;
    bool focused = true;
    bool buttonDown = false;
    bool dragsAllowed = false;
    std::vector<Kit::Connection> mouseConnections;
    Kit::MouseEvent heldEvent;
    Kit::ScopedConnection moveConnection, resizeConnection;
};

} // namespace Graphics

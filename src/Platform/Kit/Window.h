#pragma once

#include "Platform/Kit/Area.h"
#include "Platform/Kit/EventSignal.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/Renderer.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Kit {

struct FullScreenOptions {
    bool kioskMode = false;
    bool secondaryDisplayBlanking = true;
    bool exclusive = false;

    FullScreenOptions& kiosk(bool value = true) { kioskMode = value; return *this; }
    FullScreenOptions& secondaryDisplayBlank(bool value) { secondaryDisplayBlanking = value; return *this; }
    FullScreenOptions& exclusiveMode(bool value) { exclusive = value; return *this; }
};

// What a window is created with; the application's settings record holds one.
struct WindowFormat {
    glm::ivec2 size{640, 480};
    glm::ivec2 pos{0, 0};
    bool posSpecified = false;
    bool fullScreen = false;
    FullScreenOptions fullScreenOptions;
    bool borderless = false;
    bool resizable = true;
    std::string title;
    RendererRef renderer;
};

// The usable part (without panels and docks) of the display that holds the
// point, or of the first display when none does; nothing when the video
// system is not running or knows no display.
std::optional<Area> usableDisplayBounds(glm::ivec2 point);

class Window {
public:
    // Creates the window and its OpenGL context; throws RendererAllocationException
    // when the driver refuses the renderer's options.
    explicit Window(const WindowFormat& format);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 getSize() const;
    int getWidth() const { return getSize().x; }
    int getHeight() const { return getSize().y; }
    float getAspectRatio() const;
    void setSize(glm::ivec2 size);
    glm::ivec2 getPos() const;
    void setPos(glm::ivec2 pos);
    // Drawable size in pixels over window size in points.
    float getContentScale() const;
    glm::ivec2 toPixels(glm::ivec2 points) const;

    bool isFullScreen() const;
    void setFullScreen(bool fullScreen, const FullScreenOptions& options = {});
    bool isBorderless() const;
    void setBorderless(bool borderless);
    std::string getTitle() const;
    void setTitle(const std::string& title);
    bool isFocused() const;
    void setSwapInterval(int interval);
    void showCursor(bool show);
    // The bounds of the display that holds the window, in desktop coordinates.
    Area getDisplayBounds() const;

    void makeCurrent();
    void swapBuffers();
    SDL_Window* getNative() const { return window; }
    const RendererRef& getRenderer() const { return renderer; }

    EventSignal<KeyEvent&>& getSignalKeyDown() { return keyDown; }
    EventSignal<KeyEvent&>& getSignalKeyUp() { return keyUp; }
    EventSignal<MouseEvent&>& getSignalMouseDown() { return mouseDown; }
    EventSignal<MouseEvent&>& getSignalMouseDrag() { return mouseDrag; }
    EventSignal<MouseEvent&>& getSignalMouseUp() { return mouseUp; }
    EventSignal<MouseEvent&>& getSignalMouseMove() { return mouseMove; }
    EventSignal<MouseEvent&>& getSignalMouseWheel() { return mouseWheel; }
    EventSignal<>& getSignalDraw() { return drawSignal; }
    EventSignal<>& getSignalPostDraw() { return postDraw; }
    EventSignal<>& getSignalResize() { return resize; }
    EventSignal<>& getSignalMove() { return move; }
    EventSignal<>& getSignalClose() { return close; }
    EventSignal<>& getSignalFocus() { return focus; }
    EventSignal<>& getSignalBlur() { return blur; }

    // Turns one SDL event of this window into the kit's signals.
    void handleEvent(const SDL_Event& event);

private:
    unsigned currentModifiers() const;
    void emitKeyDown(int32_t sdlKey, unsigned modifiers);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    RendererRef renderer;
    unsigned heldButtons = 0;
    // A key-down waits for the SDL_TEXTINPUT that may follow it, so the typed
    // character arrives on the key-down event itself.
    bool keyDownPending = false;
    KeyEvent pendingKeyDown;

    EventSignal<KeyEvent&> keyDown, keyUp;
    EventSignal<MouseEvent&> mouseDown, mouseDrag, mouseUp, mouseMove, mouseWheel;
    EventSignal<> drawSignal, postDraw, resize, move, close, focus, blur;

    friend class App;
    void flushPendingKeyDown();
};

using WindowRef = std::shared_ptr<Window>;

} // namespace Kit

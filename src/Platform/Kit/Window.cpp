/*
 * Wraps an SDL window with its OpenGL context and turns SDL events into the kit's signals. The
 * constructor sets the context attributes, creates the window, then the context, and only then
 * reads limits from it. handleEvent() is the way in for input: it translates keys and buttons,
 * tracks held buttons, and emits to the listeners. A key press is held back until its text or a
 * later key or button event arrives, so that one keyDown can carry both key and character.
 */
#include "Platform/Kit/Window.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/KeyTranslate.h"

#include <SDL2/SDL.h>

namespace Kit {

namespace {

// SDL keeps these as global requests and reads them when a window and its context are created, so
// this has to run before SDL_CreateWindow.
void applyContextAttributes(const RendererGl::Options& options) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, options.versionMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.versionMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.coreProfile ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, options.colorChannelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, options.colorChannelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, options.colorChannelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBufferDepth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencil ? options.stencilBits : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
}

uint32_t fullScreenFlag(const FullScreenOptions& options) {
    return options.exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The desktop's own mode of the display holding a point (the first display
// when none does). Exclusive full screen keeps the player's resolution: left
// to itself it would switch the monitor to the window's size, and a display
// that refuses mode changes (a virtual one) leaves a small window in a corner.
std::optional<SDL_DisplayMode> desktopModeAt(glm::ivec2 point) {
    // SDL returns a negative count on failure; chosen then stays -1 and the result is empty.
    const int count = SDL_GetNumVideoDisplays();
    int chosen = count > 0 ? 0 : -1;
    for (int display = 0; display < count; ++display) {
        SDL_Rect bounds;
        // The right and bottom edges are exclusive, so with displays at 0 to 1920 and 1920 to
        // 3840, x = 1920 belongs to the second alone.
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && point.x >= bounds.x && point.x < bounds.x + bounds.w &&
            point.y >= bounds.y && point.y < bounds.y + bounds.h) {
            chosen = display;
            break;
        }
    }
    SDL_DisplayMode mode;
    if (chosen < 0 || SDL_GetDesktopDisplayMode(chosen, &mode) != 0)
        return std::nullopt;
    return mode;
}

// When the display or its mode cannot be found, the window's mode is left as it was.
void useDesktopMode(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0)
        SDL_SetWindowDisplayMode(window, &mode);
}

// The first code point of a UTF-8 text, 0 when there is none.
char32_t firstCodePoint(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (!s[0])
        return 0;
    if (s[0] < 0x80)
        return s[0];
    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and E2 gives 2; adding
    // 02 makes 0x82, and adding 2C makes 0x20AC.
    char32_t cp = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // The terminating zero fails this test as well, so a sequence cut short ends the loop
        // before anything past the text is read.
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

} // namespace

// Gives the usable area of the display holding the point, or of the first display that answers
// when none holds it. The point is tested against the full bounds, so one lying under a task bar
// still finds its display. The result is empty when SDL video is not running or no display
// answers.
std::optional<Area> usableDisplayBounds(glm::ivec2 point) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return std::nullopt;
    const int count = SDL_GetNumVideoDisplays();
    std::optional<Area> first;
    for (int display = 0; display < count; ++display) {
        SDL_Rect full, usable;
        if (SDL_GetDisplayBounds(display, &full) != 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
            continue;
        const Area area(usable.x, usable.y, usable.x + usable.w, usable.y + usable.h);
        if (!first)
            first = area;
        if (point.x >= full.x && point.x < full.x + full.w && point.y >= full.y && point.y < full.y + full.h)
            return area;
    }
    return first;
}

// Builds the window in the order SDL needs: video, attributes, window, context. A null renderer in
// the format is replaced by one with default options. Each failure throws with SDL's own message.
Window::Window(const WindowFormat& format) : renderer(format.renderer ? format.renderer : std::make_shared<RendererGl>()) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RendererAllocationException(SDL_GetError());
    applyContextAttributes(renderer->options);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (format.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (format.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (format.fullScreen)
        flags |= fullScreenFlag(format.fullScreenOptions);
    const int x = format.posSpecified ? format.pos.x : SDL_WINDOWPOS_CENTERED;
    const int y = format.posSpecified ? format.pos.y : SDL_WINDOWPOS_CENTERED;
    glm::ivec2 size = format.size;
    // For exclusive full screen the requested size gives way to the desktop's resolution, looked
    // up at the requested position or at (0, 0). If the lookup fails, the requested size stays.
    const bool exclusive = format.fullScreen && format.fullScreenOptions.exclusive;
    if (exclusive)
        if (const auto mode = desktopModeAt(format.posSpecified ? format.pos : glm::ivec2(0)))
            size = {mode->w, mode->h};

    window = SDL_CreateWindow(format.title.c_str(), x, y, size.x, size.y, flags);
    if (!window)
        throw RendererAllocationException(SDL_GetError());
    // The size was picked before a window existed. SDL can now tell which display the window is
    // on, so that display's desktop mode is set for full screen.
    if (exclusive)
        useDesktopMode(window);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        // The message is copied first because destroying the window may change SDL's error text.
        // The window is destroyed by hand because a constructor that throws never runs the
        // destructor.
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        throw RendererAllocationException(error);
    }
    SDL_GL_MakeCurrent(window, context);
    // Asks the driver for its limit, so the new context has to be current first.
    limitImagesToCurrentContext();
    // Lets SDL send the SDL_TEXTINPUT events that handleEvent() joins to key presses.
    SDL_StartTextInput();
}

// The context goes before the window it was made for.
Window::~Window() {
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
}

glm::ivec2 Window::getSize() const {
    glm::ivec2 size;
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

float Window::getAspectRatio() const {
    const auto size = getSize();
    // A height of 0 gives 1 instead of a division by zero.
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

void Window::setSize(glm::ivec2 size) { SDL_SetWindowSize(window, size.x, size.y); }

glm::ivec2 Window::getPos() const {
    glm::ivec2 pos;
    SDL_GetWindowPosition(window, &pos.x, &pos.y);
    return pos;
}

void Window::setPos(glm::ivec2 pos) { SDL_SetWindowPosition(window, pos.x, pos.y); }

// Pixels per window unit, taken from the widths: 1600 drawable pixels over 800 units give 2. A
// width of 0 gives 1.
float Window::getContentScale() const {
    int points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(window, &points, &h);
    SDL_GL_GetDrawableSize(window, &pixels, &h);
    return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

// The conversion back to integers cuts the fraction off: 3 points at a scale of 1.5 are 4.5, which
// becomes 4.
glm::ivec2 Window::toPixels(glm::ivec2 points) const {
    return glm::ivec2(glm::vec2(points) * getContentScale());
}

bool Window::isFullScreen() const {
    return SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The display mode is set before the switch, so that exclusive full screen enters with it. A flag
// of 0 returns to a window.
void Window::setFullScreen(bool fullScreen, const FullScreenOptions& options) {
    if (fullScreen && options.exclusive)
        useDesktopMode(window);
    SDL_SetWindowFullscreen(window, fullScreen ? fullScreenFlag(options) : 0);
}

bool Window::isBorderless() const { return SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS; }

void Window::setBorderless(bool borderless) { SDL_SetWindowBordered(window, borderless ? SDL_FALSE : SDL_TRUE); }

std::string Window::getTitle() const { return SDL_GetWindowTitle(window); }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

bool Window::isFocused() const { return SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS; }

// SDL applies the interval to the current context, so this window's context is made current first,
// and stays so.
void Window::setSwapInterval(int interval) {
    makeCurrent();
    SDL_GL_SetSwapInterval(interval);
}

void Window::showCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// Returns a default Area when the window's display or its bounds cannot be found.
Area Window::getDisplayBounds() const {
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return {};
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window, context); }

void Window::swapBuffers() { SDL_GL_SwapWindow(window); }

// Mouse buttons come from heldButtons, which handleEvent() keeps, while the keyboard modifiers are
// asked from SDL at the moment of the call.
unsigned Window::currentModifiers() const {
    const SDL_Keymod mod = SDL_GetModState();
    unsigned result = heldButtons;
    if (mod & KMOD_SHIFT)
        result |= SHIFT_DOWN;
    if (mod & KMOD_ALT)
        result |= ALT_DOWN;
    if (mod & KMOD_CTRL)
        result |= CTRL_DOWN;
    if (mod & KMOD_GUI)
        result |= META_DOWN;
    return result;
}

// Sends the held-back key press, if there is one. The flag is cleared and the event copied before
// emitting, so a listener that leads back into handleEvent() cannot send the same press twice or
// change the event being delivered.
void Window::flushPendingKeyDown() {
    if (!keyDownPending)
        return;
    keyDownPending = false;
    KeyEvent event = pendingKeyDown;
    keyDown.emitEvent(event);
}

namespace {

// Other buttons give 0, so they leave heldButtons unchanged on press and release.
unsigned buttonBit(int button) {
    switch (button) {
    case MouseEvent::LEFT: return LEFT_DOWN;
    case MouseEvent::MIDDLE: return MIDDLE_DOWN;
    case MouseEvent::RIGHT: return RIGHT_DOWN;
    default: return 0;
    }
}

int kitButton(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseEvent::LEFT;
    case SDL_BUTTON_MIDDLE: return MouseEvent::MIDDLE;
    case SDL_BUTTON_RIGHT: return MouseEvent::RIGHT;
    default: return MouseEvent::NONE;
    }
}

} // namespace

// Handles one SDL event. Key and button events first flush a waiting key press, so listeners hear
// them in the order they happened. Pressing A stores code 97; the text "a" then adds the
// character, and one keyDown goes out. F1 brings no text, so its keyDown goes out without a
// character at the next flush.
void Window::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        flushPendingKeyDown();
        const int32_t sym = event.key.keysym.sym;
        // The modifiers are read now, at the press, because they may have changed by the time the
        // event is sent.
        pendingKeyDown = KeyEvent(this, translateSdlKey(sym), 0, currentModifiers(), sym);
        keyDownPending = true;
        break;
    }
    case SDL_TEXTINPUT: {
        const char32_t character = firstCodePoint(event.text.text);
        // Text that follows a waiting press belongs to that key, so it completes the stored event
        // instead of making a second one.
        if (keyDownPending) {
            pendingKeyDown.setCharUtf32(character);
            flushPendingKeyDown();
        } else if (character) {
            // Text from an input method arrives without a key of its own.
            KeyEvent typed(this, 0, character, currentModifiers(), 0);
            keyDown.emitEvent(typed);
        }
        break;
    }
    case SDL_KEYUP: {
        flushPendingKeyDown();
        const int32_t sym = event.key.keysym.sym;
        KeyEvent up(this, translateSdlKey(sym), 0, currentModifiers(), sym);
        keyUp.emitEvent(up);
        break;
    }
    case SDL_MOUSEBUTTONDOWN: {
        flushPendingKeyDown();
        const int button = kitButton(event.button.button);
        // Set before the event is built, so the press reports its own button as held.
        heldButtons |= buttonBit(button);
        MouseEvent down(this, button, {event.button.x, event.button.y}, currentModifiers(), 0.0f, SDL_GetModState());
        mouseDown.emitEvent(down);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        flushPendingKeyDown();
        const int button = kitButton(event.button.button);
        // Cleared before the event is built, so the release no longer reports its own button but
        // still reports others that are down.
        heldButtons &= ~buttonBit(button);
        MouseEvent up(this, button, {event.button.x, event.button.y}, currentModifiers(), 0.0f, SDL_GetModState());
        mouseUp.emitEvent(up);
        break;
    }
    case SDL_MOUSEMOTION: {
        MouseEvent motion(this, MouseEvent::NONE, {event.motion.x, event.motion.y}, currentModifiers(), 0.0f,
                          SDL_GetModState());
        // Motion counts as a drag while a left, middle or right button is held; other buttons have
        // no bit and leave it a move.
        if (heldButtons)
            mouseDrag.emitEvent(motion);
        else
            mouseMove.emitEvent(motion);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // The position is asked from SDL's mouse state rather than taken from the wheel event.
        SDL_GetMouseState(&x, &y);
        // The precise value keeps fractions of a step from smooth scrolling; when it is 0 the
        // whole-step count is used.
        const float increment = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        MouseEvent wheel(this, MouseEvent::NONE, {x, y}, currentModifiers(), increment, SDL_GetModState());
        mouseWheel.emitEvent(wheel);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resize.emit(); break;
        case SDL_WINDOWEVENT_MOVED: move.emit(); break;
        case SDL_WINDOWEVENT_CLOSE: close.emit(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focus.emit(); break;
        // A button released while another window has the focus may never be reported here.
        // Forgetting held buttons keeps later motion from counting as a drag, and doing so before
        // blur lets its listeners see none held.
        case SDL_WINDOWEVENT_FOCUS_LOST: heldButtons = 0; blur.emit(); break;
        default: break;
        }
        break;
    default:
        break;
    }
}

} // namespace Kit

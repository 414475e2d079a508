// Starts the game binary, waits for its window, closes it the way a window
// manager does and checks the exit code. Needs an X display (xvfb-run).
#include "Main.h"
#include "Main/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

// Other tests open and close windows on the same display while the tree is
// walked; a window gone between two requests is an error that Xlib's default
// handler answers by ending this process, with the game left running. Those
// errors are expected here and ignored.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

std::optional<unsigned long> cardinalProperty(Display* display, ::Window window, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success && data) {
        if (format == 32 && count == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return value;
}

std::string windowName(Display* display, ::Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data) ==
            Success && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// The window with the title that the given process made: another test's
// game or window may be on the same display.
std::optional<::Window> findWindow(Display* display, ::Window root, const std::string& title, pid_t pid) {
    if (windowName(display, root) == title && cardinalProperty(display, root, "_NET_WM_PID") == unsigned(pid))
        return root;
    ::Window rootReturn, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return std::nullopt;
    std::optional<::Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findWindow(display, children[i], title, pid);
    if (children)
        XFree(children);
    return found;
}

void sendClose(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

TEST(WindowLifecycle, OpensTheTitledWindowAndExitsWithZeroWhenItCloses) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    XSetErrorHandler(ignoreXError);
    const DisplayHandle display(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);

    GameProcess game;
    ASSERT_TRUE(game.started());
    std::optional<::Window> window;
    // A loaded machine compiles the start-up shaders slowly; the limits only
    // keep a broken build from running forever.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!window && !game.waitForExit(std::chrono::seconds(0)) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = findWindow(display.get(), DefaultRootWindow(display.get()), Main::windowTitle(), game.id());
    }
    ASSERT_TRUE(window.has_value()) << "no window titled " << Main::windowTitle() << "\n" << game.output();

    // Let a few frames run before closing. A close that comes while the game
    // is still starting may be dropped with the start-up events, so it is
    // asked again, as a player would, until the game ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::optional<int> code;
    for (int attempt = 0; attempt < 60 && !code; ++attempt) {
        sendClose(display.get(), *window);
        code = game.waitForExit(std::chrono::seconds(3));
    }
    ASSERT_TRUE(code.has_value()) << "the game did not exit after its window closed\n" << game.output();
    EXPECT_EQ(*code, 0) << game.output();
}

} // namespace

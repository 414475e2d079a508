// Starts the game binary, waits for its window, closes it the way a window
// manager does and checks the exit code. Needs an X display (xvfb-run).
#include "Main.h"

#include <gtest/gtest.h>

// Xlib (through GameProcess.h) last: its macros would break the headers above.
#include "GameProcess.h"

namespace {

void sendClose(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(WindowLifecycle, OpensTheTitledWindowAndExitsWithZeroWhenItCloses) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    GameProcess::Game game;
    ASSERT_TRUE(game.started());
    const auto window = game.waitForWindow(display, Main::windowTitle(), std::chrono::seconds(30));
    if (!window)
        XCloseDisplay(display);
    ASSERT_TRUE(window.has_value()) << "no window titled " << Main::windowTitle();

    // Let a few frames run before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sendClose(display, *window);
    const auto code = game.waitForExit(std::chrono::seconds(30));
    XCloseDisplay(display);
    ASSERT_TRUE(code.has_value()) << "the game did not exit after its window closed";
    EXPECT_EQ(*code, 0);
}

} // namespace

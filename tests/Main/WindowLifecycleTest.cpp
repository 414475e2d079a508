// Starts the game binary, waits for its window, closes it the way a window
// manager does and checks the exit code. Needs an X display (xvfb-run).
#include "Main.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

std::string windowName(Display* display, ::Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

std::optional<::Window> findWindow(Display* display, ::Window root, const std::string& title) {
    if (windowName(display, root) == title)
        return root;
    ::Window rootReturn, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return std::nullopt;
    std::optional<::Window> found;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findWindow(display, children[i], title);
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
    XFlush(display);
}

std::optional<int> waitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

TEST(WindowLifecycle, OpensTheTitledWindowAndExitsWithZeroWhenItCloses) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    TempFolder userFolder;
    // The game must not post usage events from a test.
    std::filesystem::create_directories(userFolder / "Durnholt 2");
    std::ofstream(userFolder / "Durnholt 2" / "config.json") << "{\"analytics_enabled\": \"false\",}\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_DATA_HOME", userFolder.path().c_str(), 1);
        execl(DURNHOLT_GAME_BINARY, DURNHOLT_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }

    std::optional<::Window> window;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!window && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = findWindow(display, DefaultRootWindow(display), Main::windowTitle());
    }
    ASSERT_TRUE(window.has_value()) << "no window titled " << Main::windowTitle();

    // Let a few frames run before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sendClose(display, *window);
    const auto code = waitForExit(pid, std::chrono::seconds(30));
    XCloseDisplay(display);
    ASSERT_TRUE(code.has_value()) << "the game did not exit after its window closed";
    EXPECT_EQ(*code, 0);
}

} // namespace

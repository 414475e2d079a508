#pragma once

// The game binary started as a player starts it, over a user folder of its
// own, and its window found on the X display. The process is killed when the
// test leaves on any path. Needs an X display (xvfb-run).
#include "Support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace GameProcess {

inline std::string windowName(Display* display, ::Window window) {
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

inline std::optional<::Window> findWindow(Display* display, ::Window root, const std::string& title) {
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

// Runs a program with an argument vector (no shell) and waits for it; its
// exit code, or -1 when it could not run or was killed.
inline int runTool(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Game {
public:
    // The user folder gets a config.json with the given settings (analytics
    // always off: a test posts no usage events).
    explicit Game(const std::string& extraSettings = "") {
        std::filesystem::create_directories(configPath().parent_path());
        std::ofstream(configPath()) << "{\"analytics_enabled\": false," << extraSettings << "}\n";
        pid = fork();
        if (pid == 0) {
            // Killed with the test even when the test itself is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("XDG_DATA_HOME", userFolder.path().c_str(), 1);
            execl(DURNHOLT_GAME_BINARY, DURNHOLT_GAME_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Game() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return pid > 0; }
    std::filesystem::path configPath() const { return userFolder / "Durnholt 2" / "config.json"; }

    // The exit code (128 + signal when killed by one), or nothing when the
    // game is still running after the limit.
    std::optional<int> waitForExit(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    std::optional<::Window> waitForWindow(Display* display, const std::string& title, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::optional<::Window> window;
        while (!window && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            window = findWindow(display, DefaultRootWindow(display), title);
        }
        return window;
    }

    TempFolder userFolder;

private:
    pid_t pid = -1;
};

} // namespace GameProcess

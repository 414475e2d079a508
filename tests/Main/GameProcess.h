#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The game binary run as a child for a test: its standard output and error go
// to a file, and whatever the test does, the child is killed and reaped when
// this object goes.
class GameProcess {
public:
    struct Options {
        std::filesystem::path dataHome;        // XDG_DATA_HOME of the child
        std::filesystem::path output;          // where stdout and stderr go
        bool display = false;                  // keep DISPLAY, or run without one
        bool unprivileged = false;             // as "nobody" when the test runs as root
    };

    // Whether this machine lets a child have a network of its own; every
    // child gets one, so without it the game is not started at all.
    static bool canIsolate();
    // Whether an unprivileged child can reach and run the game binary (a
    // checkout in root's home folder cannot be).
    static bool canRunUnprivileged();

    explicit GameProcess(const Options& options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The exit code (128 + signal when killed by one), or nothing when the
    // child is still running after the limit.
    std::optional<int> waitForExit(std::chrono::seconds limit);
    void signal(int number);
    std::string output() const;
    pid_t id() const { return pid; }

private:
    Options options;
    pid_t pid = -1;
    bool reaped = false;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The window of one process (its _NET_WM_PID) with the title, found on the X
// display: other tests' games may show windows of the same title meanwhile.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    int screenWidth = 0, screenHeight = 0;
};
std::optional<WindowPlacement> waitForWindow(const std::string& title, pid_t pid, std::chrono::seconds limit);

#pragma once

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The game binary run as a child for a test. Its output goes to a file, never
// to the test's own streams, so that nothing of it can keep ctest waiting; it
// runs in a process group of its own, and whatever happens to the test, the
// game (with anything it started) is killed and reaped when this object goes.
class GameProcess {
public:
    struct Options {
        // XDG_DATA_HOME of the child. Empty: a fresh one whose settings keep
        // the game off the network.
        std::filesystem::path dataHome;
        // Where standard output and error go. Empty: a file of the fresh folder.
        std::filesystem::path output;
        bool display = false;      // keep DISPLAY, or run without one
        bool unprivileged = false; // as "nobody" when the test runs as root
        // Further environment changes.
        std::vector<std::pair<std::string, std::string>> set;
        // Further members of the fresh folder's config.json, each followed by
        // a comma ("\"fullscreen\": 0,").
        std::string settings;
    };

    // Whether this machine lets a child have a network of its own. Every child
    // gets one where it can: a damaged settings file turns analytics back on,
    // and nothing a test starts may reach the network.
    static bool canIsolate();
    // Whether an unprivileged child can reach and run the game binary (a
    // checkout in root's home folder cannot be).
    static bool canRunUnprivileged();

    explicit GameProcess(Options options);
    // Runs another copy of the game binary (one beside an asset folder of its own).
    GameProcess(Options options, std::filesystem::path binary);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    // The exit code (128 + the signal for a killed game) once the game has
    // ended; nothing when it still runs at the limit.
    std::optional<int> waitForExit(std::chrono::seconds limit);
    void signal(int number);
    // Standard output and error so far.
    std::string output() const;
    std::filesystem::path configPath() const { return options.dataHome / "Durnholt 2" / "config.json"; }

private:
    void reap(bool killGame);

    TempFolder folder;
    Options options;
    std::filesystem::path binary;
    pid_t pid = -1;
    std::optional<int> exitCode;
};

// Starts `argv` as a child that is killed with the test and leads a process
// group of its own: its input on `in`, its output and errors on `out`, and
// `passed`, unless -1, as its descriptor 3. `envp` null keeps this process's
// environment. Everything is made before the call: between fork and exec a
// process with threads may call nothing that allocates. -1 when the fork fails.
pid_t startChild(char* const* argv, char* const* envp, int in, int out, int passed = -1);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The window of one process (its _NET_WM_PID) with the title, found on the X
// display: other tests' games may show windows of the same title meanwhile.
struct WindowPlacement {
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int screenWidth = 0, screenHeight = 0;
};
std::optional<WindowPlacement> waitForWindow(const std::string& title, pid_t pid, std::chrono::seconds limit);

// Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
void requestClose(unsigned long window);

// Runs a program with an argument vector (no shell) and waits for it; its
// exit code, or -1 when it could not run or was killed.
int runTool(const std::vector<std::string>& arguments);

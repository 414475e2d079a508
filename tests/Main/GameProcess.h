#pragma once

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The game binary started by a test, with an environment of the test's
// choosing and a user folder of its own. Its output goes to a file, never to
// the test's own streams, so that nothing of it can keep ctest waiting; and
// whatever happens to the test, the game (with anything it started) is killed
// and reaped when this object goes.
class GameProcess {
public:
    struct Environment {
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> unset;
    };

    // The user folder holds a config.json that keeps the game off the network.
    explicit GameProcess(const Environment& environment = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    // The exit code (128 + the signal for a killed game) once the game has
    // ended; nothing when it still runs at the limit.
    std::optional<int> waitForExit(std::chrono::seconds limit);
    // Standard output and error so far.
    std::string output() const;

private:
    void kill();
    void reap(bool killGame);

    TempFolder folder;
    pid_t pid = -1;
    std::optional<int> exitCode;
};

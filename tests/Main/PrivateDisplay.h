#pragma once

#include "Support/TempFolder.h"

#include <sys/types.h>

#include <optional>
#include <string>

// An X server of the test's own, for a test that reads its window's pixels
// and moves the one pointer: on the display every other test shares, their
// windows are mapped over its window, take the input focus and stand under
// its clicks. The server lets in only clients holding its cookie; while it
// runs, DISPLAY and XAUTHORITY name it, so the game and the tools a test
// starts find it. The server is killed and reaped, and the environment put
// back, when this object goes.
class PrivateDisplay {
public:
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool started() const { return !name.empty(); }
    // Why the server could not be started.
    const std::string& failure() const { return problem; }

private:
    bool start(int width, int height);
    void stop();

    TempFolder folder;
    pid_t pid = -1;
    std::string name;
    std::string problem;
    std::optional<std::string> previousDisplay, previousAuthority;
};

/*
 * Runs an Xvfb server for as long as one object lives. start() creates a random cookie, writes it
 * to the server's authority file, launches Xvfb with a pipe for its answer, and reads from that
 * pipe which display it took. It then files the same cookie under that display for the clients,
 * and changes the environment last, so a failed start never points a client at a half-made
 * display. stop() cleans up after a failed start as well as at destruction, so it has to cope with
 * a server that never ran.
 */
#include "PrivateDisplay.h"

#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// A random cookie, as xauth wants it: 32 hexadecimal digits.
std::string randomCookie() {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string cookie;
    for (int i = 0; i < 16; ++i) {
        char digits[3];
        // The cast keeps each byte in 0 to 255, so it always prints as two digits: 10 becomes
        // "0a".
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(random.get()));
        cookie += digits;
    }
    // One failed read voids the whole cookie; start() takes the empty string as an error.
    return random ? cookie : std::string();
}

// Tells an unset variable from one set to empty text, and copies the value, because a later setenv
// may overwrite what getenv points to.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The display number the server writes once it listens. A loaded machine can
// take many seconds to start it; a server that never answers is given up.
std::string readDisplayNumber(int fd) {
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 500) < 0 && errno != EINTR)
            return {};
        // A hang-up goes on to read(), which then reports end of file, so a server that dies early
        // ends the wait at once instead of after the full minute.
        if (!(ready.revents & (POLLIN | POLLHUP)))
            continue;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        // Only the newline completes the number: "99\n" gives "99", while "9" followed by end of
        // file gives nothing.
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

} // namespace

PrivateDisplay::PrivateDisplay(int width, int height) {
    previousDisplay = environment("DISPLAY");
    previousAuthority = environment("XAUTHORITY");
    if (!start(width, height))
        stop();
}

PrivateDisplay::~PrivateDisplay() { stop(); }

bool PrivateDisplay::start(int width, int height) {
    const std::string cookie = randomCookie();
    const std::string serverAuthority = (folder / "server.auth").string();
    const std::string clientAuthority = (folder / "client.auth").string();
    // The server takes every cookie of its file, whatever display it names.
    if (cookie.empty() || runTool({"xauth", "-q", "-f", serverAuthority, "add", ":0", ".", cookie}) != 0) {
        problem = "xauth could not write the server's cookie";
        return false;
    }

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        problem = "no pipe for the server's display number";
        return false;
    }
    // Made before the fork: between fork and exec nothing may allocate.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> words = {"Xvfb",   "-displayfd", "3",      "-auth",  serverAuthority,
                                      "-screen", "0",         screen,   "-nolisten", "tcp"};
    // These pointers lead into the strings of words, which must neither change nor go away before
    // the child has started.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid = startChild(argv.data(), nullptr, quiet, quiet, pipeEnds[1]);
    if (quiet >= 0)
        ::close(quiet);
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now; were it still open, the pipe would never hang up
    // when Xvfb dies.
    const std::string number = pid > 0 ? readDisplayNumber(pipeEnds[0]) : std::string();
    ::close(pipeEnds[0]);
    if (number.empty()) {
        problem = "Xvfb did not start";
        return false;
    }
    if (runTool({"xauth", "-q", "-f", clientAuthority, "add", ":" + number, ".", cookie}) != 0) {
        problem = "xauth could not write the clients' cookie";
        return false;
    }
    // started() looks at this name, so it is set only once every step has succeeded.
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("XAUTHORITY", clientAuthority.c_str(), 1);
    return true;
}

void PrivateDisplay::stop() {
    restore("DISPLAY", previousDisplay);
    restore("XAUTHORITY", previousAuthority);
    name.clear();
    // Zero must not reach kill(), where it would mean the caller's own process group. A second
    // stop() also ends here.
    if (pid <= 0)
        return;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the killed server so that no zombie stays behind; a signal only restarts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

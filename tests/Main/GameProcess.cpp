#include "GameProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Nothing a test starts may reach the network (a damaged settings file turns
// analytics back on), so the child gets a network of its own. As root the
// permission cases also need an ordinary user, for whom modes count.
std::vector<std::string> commandFor(const GameProcess::Options& options) {
    std::vector<std::string> command;
    if (geteuid() == 0) {
        command = {"unshare", "--net"};
        if (options.unprivileged)
            for (const char* word : {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"})
                command.push_back(word);
    } else {
        command = {"unshare", "--user", "--net"};
    }
    command.push_back(DURNHOLT_GAME_BINARY);
    return command;
}

// Everything the child needs is made before the fork: between fork and exec
// only calls that allocate nothing are safe in a process with threads.
std::vector<std::string> environmentFor(const GameProcess::Options& options) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const bool replaced = text.rfind("XDG_DATA_HOME=", 0) == 0 || text.rfind("SDL_VIDEODRIVER=", 0) == 0;
        const bool display = text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
        if (!replaced && (options.display || !display))
            environment.push_back(text);
    }
    environment.push_back("XDG_DATA_HOME=" + options.dataHome.string());
    if (!options.display)
        environment.push_back("SDL_VIDEODRIVER=x11");
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool GameProcess::canIsolate() {
    static const bool works =
        std::system(geteuid() == 0 ? "unshare --net true >/dev/null 2>&1" : "unshare --user --net true >/dev/null 2>&1") ==
        0;
    return works;
}

bool GameProcess::canRunUnprivileged() {
    if (geteuid() != 0)
        return true;
    static const bool works =
        std::system("setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x '" DURNHOLT_GAME_BINARY
                    "' >/dev/null 2>&1") == 0;
    return works;
}

GameProcess::GameProcess(const Options& options) : options(options) {
    auto command = commandFor(options);
    auto environment = environmentFor(options);
    const auto argv = pointersTo(command);
    const auto envp = pointersTo(environment);
    const int out = ::open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (out >= 0)
        ::close(out);
}

GameProcess::~GameProcess() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::optional<int> GameProcess::waitForExit(std::chrono::seconds limit) {
    if (pid <= 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

void GameProcess::signal(int number) {
    if (pid > 0 && !reaped)
        kill(pid, number);
}

std::string GameProcess::output() const { return readFile(options.output); }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

std::optional<long> windowPid(Display* display, ::Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

std::optional<::Window> findWindow(Display* display, ::Window root, const std::string& title, pid_t pid) {
    if (windowName(display, root) == title && windowPid(display, root) == long(pid))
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

// A window that goes away while it is being looked at raises an X error; the
// default handler would end the test process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

} // namespace

std::optional<WindowPlacement> waitForWindow(const std::string& title, pid_t pid, std::chrono::seconds limit) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const auto previous = XSetErrorHandler(ignoreXError);
    std::optional<WindowPlacement> placement;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!placement && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ::Window root = DefaultRootWindow(display);
        const auto window = findWindow(display, root, title, pid);
        XWindowAttributes attributes{};
        ::Window child;
        WindowPlacement found;
        if (window && XGetWindowAttributes(display, *window, &attributes) &&
            XTranslateCoordinates(display, *window, root, 0, 0, &found.x, &found.y, &child) &&
            attributes.map_state == IsViewable) {
            found.width = attributes.width;
            found.height = attributes.height;
            found.screenWidth = DisplayWidth(display, DefaultScreen(display));
            found.screenHeight = DisplayHeight(display, DefaultScreen(display));
            placement = found;
        }
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return placement;
}

/*
 * Runs the game as a child process for the tests, with a data folder, an output file and, where
 * the system permits, no network. The constructor prepares the command, environment and config,
 * and startChild() forks. Later waitForExit() or the destructor goes through reap(), which ends
 * the process group and sets exitCode; from then on the pid is no longer signalled. The X11
 * functions find the game's window by title and process id and ask it to close, and runTool() runs
 * another program to its end.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

// As root the permission cases also need an ordinary user, for whom modes count.
std::vector<std::string> commandFor(const GameProcess::Options& options, const std::filesystem::path& binary) {
    // As root with the unprivileged option this gives "unshare --net setpriv ... -- binary". The
    // network namespace comes first because making it needs the rights that setpriv gives up; an
    // ordinary user needs a user namespace for it. Both tools replace themselves with the next
    // program, so the child's pid ends up being the game's.
    std::vector<std::string> command;
    if (GameProcess::canIsolate())
        command = geteuid() == 0 ? std::vector<std::string>{"unshare", "--net"}
                                 : std::vector<std::string>{"unshare", "--user", "--net"};
    if (options.unprivileged && geteuid() == 0)
        for (const char* word : {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"})
            command.push_back(word);
    command.push_back(binary.empty() ? std::string(DURNHOLT_GAME_BINARY) : binary.string());
    return command;
}

// This process's environment with the changes applied, as execve wants it.
std::vector<std::string> environmentFor(const GameProcess::Options& options) {
    auto set = options.set;
    set.emplace_back("XDG_DATA_HOME", options.dataHome.string());
    // With the x11 driver forced and the display variables dropped below, SDL has no other screen
    // to turn to.
    if (!options.display)
        set.emplace_back("SDL_VIDEODRIVER", "x11");
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = !options.display && (name == "DISPLAY" || name == "WAYLAND_DISPLAY");
        // An inherited variable that is also in the set is left out, since two entries of one name
        // would leave it open which value the game reads.
        for (const auto& [key, value] : set)
            replaced = replaced || name == key;
        if (!replaced)
            entries.push_back(text);
    }
    for (const auto& [key, value] : set)
        entries.push_back(key + "=" + value);
    return entries;
}

// Builds the null-terminated array that exec expects. The pointers lead into the strings of words,
// which must therefore outlive the result and stay unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Gives a death by signal the number a shell would: SIGKILL, 9, becomes 137.
int codeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

} // namespace

// Tries the command on a program that does nothing and keeps the answer for the rest of the
// process. The result is 0 only if the namespace could be made.
bool GameProcess::canIsolate() {
    static const bool works =
        std::system(geteuid() == 0 ? "unshare --net true >/dev/null 2>&1" : "unshare --user --net true >/dev/null 2>&1") ==
        0;
    return works;
}

// Anyone but root is unprivileged already. For root, user 65534 must be able to reach and execute
// the binary, which a closed directory above it would prevent.
bool GameProcess::canRunUnprivileged() {
    if (geteuid() != 0)
        return true;
    static const bool works =
        std::system("setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x '" DURNHOLT_GAME_BINARY
                    "' >/dev/null 2>&1") == 0;
    return works;
}

GameProcess::GameProcess(Options given) : GameProcess(std::move(given), {}) {}

GameProcess::GameProcess(Options given, std::filesystem::path program)
    : options(std::move(given)), binary(std::move(program)) {
    // Only a folder made here gets a config; a caller who names a data home supplies its contents,
    // and the settings option is then not used. The settings text is placed before another entry,
    // so unless empty it must end with a comma.
    if (options.dataHome.empty()) {
        options.dataHome = folder.path();
        std::filesystem::create_directories(folder / "Durnholt 2");
        std::ofstream(folder / "Durnholt 2" / "config.json")
            << "{" << options.settings << "\"analytics_enabled\": \"false\",}\n";
    }
    if (options.output.empty())
        options.output = folder / "output.txt";

    auto command = commandFor(options, binary);
    auto environment = environmentFor(options);
    const auto argv = pointersTo(command);
    const auto envp = pointersTo(environment);
    const std::string outputPath = options.output.string();

    // Everything the child needs is made before the fork: between fork and
    // exec only calls that allocate nothing are safe in a process with threads.
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid = startChild(argv.data(), envp.data(), in, out);
    // The child received its own copies at the fork, so the parent closes its descriptors. A
    // failed open gave -1 and leaves nothing to close.
    if (out >= 0)
        ::close(out);
    if (in >= 0)
        ::close(in);
}

// Returns the child's pid, or -1 if the fork failed. A null envp lets the child inherit the
// environment, and a passed descriptor of 0 or more appears in the child as number 3. Exit code
// 127 stands for a program that could not be started.
pid_t startChild(char* const* argv, char* const* envp, int in, int out, int passed) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Killed with the test even when the test itself is killed, and in a
        // group of its own, so that killing it also ends whatever it started.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl() took effect would send no signal any more; the changed
        // parent id reveals that case.
        if (getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        // Copies made by dup2 lose the close-on-exec flag, so these three stay open in the game
        // while the originals close.
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // A descriptor already at 3 keeps its close-on-exec flag through dup2.
        if (passed == 3)
            fcntl(3, F_SETFD, 0);
        else if (passed >= 0)
            dup2(passed, 3);
        if (envp)
            execvpe(argv[0], argv, envp);
        else
            execvp(argv[0], argv);
        _exit(127);
    }
    return child;
}

// Once exitCode is set the child has been reaped and its pid may belong to another process, so
// only an unreaped game is killed.
GameProcess::~GameProcess() {
    if (pid > 0 && !exitCode)
        reap(true);
}

// Gives no value if the time runs out or the game never started, and repeats the known code once
// it has ended. The loop looks at least once, even with a limit of zero.
std::optional<int> GameProcess::waitForExit(std::chrono::seconds limit) {
    if (exitCode || pid <= 0)
        return exitCode;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        // Looked at without reaping, so that the group id stays the game's
        // until whatever the game left running in it is gone too.
        siginfo_t info{};
        // With WNOHANG the call also succeeds while the game is running, but then si_pid keeps the
        // 0 it was set to.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            reap(false);
            return exitCode;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

void GameProcess::signal(int number) {
    if (pid > 0 && !exitCode)
        ::kill(pid, number);
}

// Kills the group while the unreaped game still holds its id, then collects the status. With
// killGame false the game has already exited, so the status is its own and not that of the
// SIGKILL.
void GameProcess::reap(bool killGame) {
    ::kill(-pid, SIGKILL);
    // A child that has not yet reached setpgid() is in no group of this id, so the call above
    // would miss it.
    if (killGame)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    exitCode = codeOf(status);
}

std::string GameProcess::output() const { return readFile(options.output); }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Returns an empty name if the property is missing or is not UTF-8 text. The length of 1024 counts
// units of four bytes, so up to 4096 bytes are read.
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
        // Xlib returns format 32 values as an array of long, even where long has 64 bits, hence
        // the cast.
        if (count == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// Searches the tree depth first, because a window manager may put the window inside a frame of its
// own. Title and process id must both match, which rules out another game's window of the same
// name.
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
    // The error handler applies to the whole process, so the earlier one is put back before
    // returning.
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
        // The translation gives the position on the screen, since the attributes hold it relative
        // to the parent. If the window vanishes between the calls they fail, and the loop looks
        // again until the limit.
        if (window && XGetWindowAttributes(display, *window, &attributes) &&
            XTranslateCoordinates(display, *window, root, 0, 0, &found.x, &found.y, &child) &&
            attributes.map_state == IsViewable) {
            found.window = *window;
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

// Sends the message a window manager sends when the user closes a window, so the game can shut
// down in its own way.
void requestClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const auto previous = XSetErrorHandler(ignoreXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the event, so that an error about a vanished window
    // arrives while it is still being ignored.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

// Returns the tool's exit code, 127 if it could not be started, and -1 if the fork failed or a
// signal ended it.
int runTool(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    const auto argv = pointersTo(words);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

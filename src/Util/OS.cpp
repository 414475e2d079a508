#include "Util/OS.h"

#include "Platform/CrashReports/Client.h"
#include "Platform/CrashReports/Stacktrace.h"
#include "Platform/Kit/Window.h"
#include "Util/Assert.h"
#include "Util/Sentry.h"

#include <SDL2/SDL.h>
#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

extern char** environ;

namespace Util::OS {

namespace {

bool readTracerPid() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

// ---- crashes -------------------------------------------------------------

// The first thread to crash reports; a nested fault on that thread, or a crash
// on another one, must not start a second report.
std::atomic<bool> crashing{false};
thread_local bool reportingHere = false;

bool beginCrash() {
    if (!crashing.exchange(true)) {
        reportingHere = true;
        return true;
    }
    if (reportingHere)
        std::_Exit(1); // the report itself crashed
    while (true)
        pause(); // the first crash ends the process
}

[[noreturn]] void endCrashed() {
    std::fflush(nullptr);
    std::_Exit(1);
}

void onTerminate() {
    if (!beginCrash())
        endCrashed();
    Crash crash;
    crash.exception = std::current_exception();
    crash.exceptionType = abi::__cxa_current_exception_type();
    crash.stack = CrashReports::captureStack();
    crashFilter(crash);
    endCrashed();
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    }
    return "signal";
}

const char* signalText(int signal) {
    switch (signal) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    }
    return "Fatal signal";
}

// Reporting from here goes beyond what a signal handler may strictly do (it
// allocates and takes the reporter's lock with a deadline); the process is lost
// anyway, and a fault inside the report still ends it with exit code 1.
void onFatalSignal(int signal, siginfo_t* info, void*) {
    beginCrash();
    Crash crash;
    crash.signal = signal;
    crash.faultAddress = info ? info->si_addr : nullptr;
    crash.stack = CrashReports::captureStack();
    crashFilter(crash);
    endCrashed();
}

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void installCrashHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        CrashReports::prepareStackCapture();
        std::set_terminate(onTerminate);
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (const int signal : fatalSignals)
            sigaction(signal, &action, nullptr);
    });
    // A stack overflow leaves no room to report on the thread's own stack.
    thread_local bool alternateStack = false;
    if (!alternateStack) {
        constexpr std::size_t size = 256 * 1024;
        thread_local std::unique_ptr<char[]> memory(new char[size]);
        stack_t stack{};
        stack.ss_sp = memory.get();
        stack.ss_size = size;
        alternateStack = sigaltstack(&stack, nullptr) == 0;
    }
}

// An exception reaching this frame ends in std::terminate while its stack is
// still intact, whatever handlers the callers have; our terminate handler
// reports it from there.
void callSealed(const std::function<void()>& body) noexcept { body(); }

std::optional<std::string> describeMessage(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& known) {
        return std::string(known.what());
    } catch (...) {
    }
    return std::nullopt;
}

void reportDescribedException(const std::string& type, const std::string& message,
                              const std::vector<std::uintptr_t>& stack) {
    auto& sentry = Sentry::instance();
    sentry.addBreadcrumb("error_type", type, "error");
    sentry.addBreadcrumb("error_message", message, "error");
    CrashReports::Event event;
    event.level = CrashReports::Level::Fatal;
    CrashReports::ExceptionValue exception;
    exception.type = type;
    exception.value = message;
    exception.mechanism = "generic";
    exception.handled = false;
    exception.frames = CrashReports::framesFor(stack, true);
    event.exceptions.push_back(std::move(exception));
    CrashReports::captureFatalEvent(event);
}

// ---- processes -----------------------------------------------------------

std::optional<std::filesystem::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const auto candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::vector<char*> argumentVector(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs the program with the arguments (no shell) and returns what it printed
// when it exits with 0.
std::optional<std::string> runForOutput(const std::filesystem::path& program, std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    auto argv = argumentVector(arguments);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t count;
        // A path is short; a chooser that prints more is not telling us a path.
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
            if (count > 0 && output.size() < 64 * 1024)
                output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Starts the program (no shell) as a grandchild that init adopts, so that no
// thread of ours waits for it and no other child of ours is touched: the
// middle child ends at once and is reaped here. True once the program runs.
bool startDetached(const std::filesystem::path& program, std::vector<std::string> arguments) {
    auto argv = argumentVector(arguments);
    // Tells the parent why the program could not start; closed unwritten by a
    // successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = fork();
    if (middle == 0) {
        // Only async-signal-safe calls in here: the parent may have threads.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            // The program may outlive us by hours (a browser): it keeps only
            // the standard streams. Any other descriptor we hold open without
            // close-on-exec (a pipe someone reads to its end, a socket) would
            // otherwise stay open in it, and whoever waits on that end waits
            // for the browser to close. The report pipe is close-on-exec.
            close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
            // Nor does it write into our standard streams: whoever reads our
            // output to its end (a launcher, a log collector) would wait for
            // the browser to close as well.
            if (const int nothing = open("/dev/null", O_RDWR); nothing >= 0) {
                dup2(nothing, STDIN_FILENO);
                dup2(nothing, STDOUT_FILENO);
                dup2(nothing, STDERR_FILENO);
                if (nothing > STDERR_FILENO)
                    close(nothing);
            }
            execve(program.c_str(), argv.data(), environ);
        }
        if (grandchild <= 0) {
            const int error = errno;
            [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }
    close(report[1]);
    bool started = false;
    if (middle > 0) {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t count;
        while ((count = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = count == 0;
    }
    close(report[0]);
    return started;
}

std::string readLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string vendorName(const std::string& id) {
    static const std::pair<const char*, const char*> vendors[] = {
        {"0x8086", "Intel"}, {"0x10de", "NVIDIA"}, {"0x1002", "AMD"},    {"0x1af4", "Virtio"},
        {"0x15ad", "VMware"}, {"0x1234", "QEMU"},  {"0x1a03", "ASPEED"}, {"0x102b", "Matrox"},
    };
    for (const auto& [code, name] : vendors)
        if (id == code)
            return name;
    return "";
}

bool isCardEntry(const std::string& name) {
    return name.size() > 4 && name.rfind("card", 0) == 0 &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string describeCard(const std::filesystem::path& device) {
    const auto vendor = readLine(device / "vendor");
    const auto model = readLine(device / "device");
    std::error_code error;
    const auto driver = std::filesystem::read_symlink(device / "driver", error).filename().string();
    std::string caption = vendorName(vendor);
    if (vendor.size() > 2 && model.size() > 2)
        caption += (caption.empty() ? "" : " ") + vendor.substr(2) + ":" + model.substr(2);
    if (!driver.empty())
        caption += (caption.empty() ? "" : " ") + ("(" + driver + ")");
    if (caption.empty())
        return "";
    const auto memory = readLine(device / "mem_info_vram_total");
    if (!memory.empty() && std::all_of(memory.begin(), memory.end(), ::isdigit) && memory.size() < 20) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::stoull(memory)) / (1ull << 30));
        caption += std::string(" (") + text + " GB)";
    }
    return caption + "; ";
}

} // namespace

void runProtected(const std::function<void()>& body) {
    if (isDebuggerAttached()) {
        body();
        return;
    }
    installCrashHandlers();
    callSealed(body);
}

void crashFilter(const Crash& crash) {
    if (crash.exception && crash.exceptionType) {
        if (const auto message = describeMessage(crash.exception)) {
            reportDescribedException(typeName(*crash.exceptionType), *message, crash.stack);
            return;
        }
    }
    CrashReports::CrashInfo info;
    info.stack = crash.stack;
    if (crash.signal != 0) {
        char address[32];
        std::snprintf(address, sizeof address, "%p", crash.faultAddress);
        info.type = signalName(crash.signal);
        info.value = std::string(signalText(crash.signal)) + " at " + address;
    } else {
        info.type = crash.exceptionType ? typeName(*crash.exceptionType) : "std::terminate";
        info.value = crash.exceptionType ? "uncaught exception" : "terminate called without an exception";
        info.mechanism = "terminate";
    }
    Sentry::instance().handleException(info);
}

std::string demangle(const char* mangledName) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangledName);
}

std::string typeName(const std::type_info& type) { return demangle(type.name()); }

bool isDebuggerAttached() {
    static const bool attached = readTracerPid();
    return attached;
}

bool breakIfDebuggerAttached() {
    const bool attached = isDebuggerAttached();
    if (attached)
        std::raise(SIGTRAP);
    return attached;
}

std::string graphicsCardDescription() { return describeGraphicsCards("/sys/class/drm"); }

std::string describeGraphicsCards(const std::filesystem::path& drmFolder) {
    std::error_code error;
    std::vector<std::string> cards;
    for (const auto& entry : std::filesystem::directory_iterator(drmFolder, error))
        if (isCardEntry(entry.path().filename().string()))
            cards.push_back(entry.path().filename().string());
    // card2 before card10.
    std::sort(cards.begin(), cards.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::string text;
    for (const auto& card : cards)
        text += describeCard(drmFolder / card / "device");
    return text;
}

void setTimerResolution() {}

void showErrorMessage(const std::string& text) {
    // The text goes to standard error too, where a player without a desktop
    // (or a test) can read it.
    std::cerr << "Error: " << text << std::endl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text.c_str(), nullptr);
}

namespace {

// The scheme of an address in lower case; empty when the text has none.
std::string schemeOf(const std::string& text) {
    std::string scheme;
    if (const auto colon = text.find("://"); colon != std::string::npos) {
        scheme = text.substr(0, colon);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    return scheme;
}

} // namespace

bool isWebAddress(const std::string& text) {
    const std::string scheme = schemeOf(text);
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> shellOpenTarget(const std::string& text) {
    const std::string scheme = schemeOf(text);
    if (isWebAddress(text)) {
        const bool clean = std::none_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
        const bool hasHost = text.size() > scheme.size() + 3 && text[scheme.size() + 3] != '/';
        if (clean && hasHost)
            return text;
        return std::nullopt;
    }
    // A document or a folder, by absolute path only: a relative one could
    // start with '-' and read as an option.
    const std::filesystem::path path(text);
    std::error_code error;
    if (!scheme.empty() || !path.is_absolute())
        return std::nullopt;
    const auto status = std::filesystem::status(path, error);
    if (error || !(std::filesystem::is_directory(status) || std::filesystem::is_regular_file(status)))
        return std::nullopt;
    return std::filesystem::canonical(path, error).string();
}

bool shellOpen(const std::string& text) {
    const auto target = shellOpenTarget(text);
    if (!target)
        return false;
    const auto opener = findProgram("xdg-open");
    return opener && startDetached(*opener, {"xdg-open", *target});
}

std::optional<std::filesystem::path> showFileDialog(Kit::Window* window, unsigned options) {
    SDL_Window* native = window ? window->getNative() : nullptr;
    if (native && (window->isFullScreen() || window->isBorderless()))
        SDL_MinimizeWindow(native);
    const bool folders = (options & pickFolders) != 0;
    std::optional<std::string> output;
    if (const auto zenity = findProgram("zenity")) {
        std::vector<std::string> arguments{"zenity", "--file-selection"};
        if (folders)
            arguments.push_back("--directory");
        output = runForOutput(*zenity, arguments);
    } else if (const auto kdialog = findProgram("kdialog")) {
        output = runForOutput(*kdialog, {"kdialog", folders ? "--getexistingdirectory" : "--getopenfilename"});
    }
    if (native)
        SDL_RestoreWindow(native);
    if (!output)
        return std::nullopt;
    while (!output->empty() && (output->back() == '\n' || output->back() == '\r'))
        output->pop_back();
    if (output->empty() || output->find('\n') != std::string::npos)
        return std::nullopt;
    return std::filesystem::path(*output);
}

std::optional<std::filesystem::path> chooseFolder(Kit::Window* window) {
    return showFileDialog(window, pickFolders | fileSystemOnly);
}

std::optional<std::filesystem::path> chooseFile(Kit::Window* window) { return showFileDialog(window, fileSystemOnly); }

int processorCount() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    int count = 0;
    while (std::getline(cpuinfo, line))
        if (line.rfind("processor", 0) == 0)
            ++count;
    if (count == 0)
        count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return std::max(count, 1);
}

MemoryInfo memoryInfo() {
    // Both files give kB.
    const auto readKilobytes = [](const char* file, const std::string& key) -> std::optional<double> {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key, 0) == 0)
                return std::strtod(line.c_str() + key.size(), nullptr);
        return std::nullopt;
    };
    constexpr double kilobytesPerGiB = 1024.0 * 1024.0;
    MemoryInfo info;
    const auto resident = readKilobytes("/proc/self/status", "VmRSS:");
    assertTrue(resident.has_value(), "error", __FILE__, __LINE__);
    const auto total = readKilobytes("/proc/meminfo", "MemTotal:");
    assertTrue(total.has_value(), "error", __FILE__, __LINE__);
    if (!total)
        return {};
    info.totalPhysical = *total / kilobytesPerGiB;
    info.processResident = resident.value_or(0.0) / kilobytesPerGiB;
    return info;
}

bool isWindowFocused(const Kit::Window& window) { return window.isFocused(); }

std::string toNarrow(const std::wstring& text) {
    std::string out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (const wchar_t c : text) {
        const std::size_t length = std::wcrtomb(buffer, c, &state);
        if (length == static_cast<std::size_t>(-1))
            break;
        out.append(buffer, length);
    }
    return out;
}

} // namespace Util::OS
